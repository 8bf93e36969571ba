// What a run of list_hanoi seeded with a given second draws, and the scan
// for a second that draws a wanted list.
#pragma once

#include "list_fixture.h"

#include <cstddef>
#include <functional>
#include <string>

// The list that a run seeded with `second` generates (each node went to the
// head, so the last value drawn is at the head) and the value draw that
// ended it. The draws run: a value, kept while below 75, then nine tag
// draws, then the next value.
struct Generation {
    Contents list;
    int stop = 0;  // 75 to 99
};

Generation generation(long long second);

// The case a second draws, for traces: "second <t>: <n> nodes, stop draw <d>".
std::string drawn_case(long long second);

// The first second that draws what `wanted` asks for; throws, naming
// `what`, when the scan finds none.
long long second_where(const std::string &what,
                       const std::function<bool(const Generation &)> &wanted);

// The first second that draws a list of `nodes` nodes.
long long second_with_nodes(std::size_t nodes);
