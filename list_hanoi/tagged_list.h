// Doubly linked lists of tagged values, their exchange sort, the three-tower
// display and the Towers of Hanoi mover that moves a list between towers.
//
// The names are kept as the exercise gives them: TaggedNode and its field
// s, add_head, adv_add_head, del_head, length, get, end, pr, swap, sort,
// max, printextra, printftof and hanoi_tower, the steps of the run in
// func.cpp (move_tower, show_towers and move_head, which the player page
// finds by name), and the file func.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

// One node of a tagged list, a separate heap record owned by the list that
// links it. A list (and each tower) is designated by the link to its first
// node; null is the empty list.
struct TaggedNode {
    std::int64_t data;  // the value, the sort key
    TaggedNode *next;   // the following node; null at the tail
    TaggedNode *prev;   // the preceding node; null at the head
    char s[10];         // the tag, a text ended by a zero byte within the 10 bytes
};

// Puts a new node holding `value` and a tag of nine letters A to Y (nine rand
// draws, first letter first) at the head of `list` (null: the empty list) and
// returns it. Ends the process with status 2 after perror("malloc: NULL")
// when the node cannot be allocated; the list is then left untouched.
TaggedNode *add_head(TaggedNode *list, std::int32_t value);

// As add_head, but copies the 10 bytes at `tag` whole (bytes after the zero
// byte included) and draws nothing. `tag` must hold 10 readable bytes.
// Same failure as add_head: status 2 after perror("malloc: NULL").
TaggedNode *adv_add_head(TaggedNode *list, std::int32_t value, const char *tag);

// Frees the first node of `list` and returns the second, with its prev now
// null, or null when the list became empty. A null list frees nothing and
// gives null. Can't fail.
TaggedNode *del_head(TaggedNode *list);

// The number of nodes of the whole list that `node` belongs to, counted from
// any of its nodes; 0 for null. Can't fail.
std::int32_t length(const TaggedNode *node);

// The node `index` steps along next from `list` (0 or a negative index: `list`
// itself). Ends the process with status 3, printing nothing, when `index` is
// at least the length of the list, so for every index from 0 on the empty
// list. Given a node other than the first, a walk that runs off the tail
// gives null.
TaggedNode *get(TaggedNode *list, std::int32_t index);

// The last node reached from `node` along next; null for null. Can't fail.
TaggedNode *end(TaggedNode *node);

// Prints one line a node from `node` to the tail, "[%14p]<-[%14p]->[%14p] "
// with prev, the node and next, then "data: [%4ld] s[%.10s]" (the tag read
// no further than its 10 bytes), and after the last node the line
// "-------------". Null prints the single line "[%p]". All the lines reach
// standard output before pr returns; a failed write ends the process with
// status 4 as the displays' writes do (below).
void pr(const TaggedNode *node);

// Exchanges the data and all 10 tag bytes of two different nodes through a
// scratch record taken from the heap and freed before returning; links are
// untouched. Ends the process with status 1, printing nothing and changing
// neither node, when the scratch record cannot be allocated.
void swap(TaggedNode *a, TaggedNode *b);

// Sorts by data, ascending, from `list` to the tail, by exchanging contents:
// every node keeps its place and links. For each position i and each later
// position j, in order, the contents are exchanged (one swap) when data at j
// is less than data at i. Returns `list`; null and one node are untouched.
// Status 1 from swap.
TaggedNode *sort(TaggedNode *list);

// The first argument when it is at least the second, otherwise the second.
std::int32_t max(std::int32_t first, std::int32_t second);

// How the display's text goes out. printextra and printftof hand it to
// stdout's stream before they return, printftof at most 16 KiB at a time.
// Within hanoi_tower the displays go to descriptor 1 after whatever stdout's
// stream holds, which is flushed first, in large writes to a regular file, a
// device, a pipe or a socket, and display by display to a terminal
// (stdout_output.h tells the sizes), all of it before the run returns or a
// failure site ends it. A short write goes on where it stopped, an
// interrupted one is made again, and one that would block (a non-blocking
// standard output) waits until the output takes more. A failed write, a
// write that takes nothing, a failed wait or a failure that stdout's stream
// reports ends the process with status 4 after "list_hanoi: write error:
// <description>" on standard error; nothing more is written or computed.
// The stream reports the failure of any earlier write or flush of it, the
// caller's own included, until clearerr: printextra, printftof and
// hanoi_tower then write nothing, and the description is that of errno as
// the call finds it (the failed call's own when nothing has set errno
// since), or none, "list_hanoi: write error", when errno is 0.

// Writes one cell of a display row and returns the tower's cursor for the
// next row: with count >= row and count != 0, the node cell
// "[%14p] data: [%4ld] s[%.10s]|" of `cursor` (which must be a node) and
// its prev; otherwise the 33-asterisk filler cell and `cursor`, unread.
TaggedNode *printextra(TaggedNode *cursor, std::int32_t count, std::int32_t row);

// Writes one display of three towers given by their heads (each may be null):
// one row line for each level of the tallest tower, each tower bottom-aligned
// with its tail on top, then the three-line footer and an empty line. A tower
// given by another node of its list shows that whole list, as length counts
// it. Reads the towers only and allocates nothing; status 4 on a failed write.
void printftof(TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3);

// Moves the top n nodes of *source onto *destination by the recursive Towers
// of Hanoi procedure, with *spare as the spare, showing the three towers
// *tower1, *tower2, *tower3 (always in that order) at the fixed points of the
// run. A move puts a copy of the source's head on the destination before it
// frees the old head, so at most one node more than the towers hold is live.
// The value travels as its low 32 bits, sign-extended. *source must hold at
// least n nodes. Each of the six variables designates its tower by the
// tower's head: a run of n >= 1 given a node that has a node before it first
// cuts the list there, so that the nodes before stay a list of their own,
// ending at the node before, which the run neither shows nor changes
// further. A run of n >= 1 returns with all its text written and stdout's
// stream flushed (status 4 on a failed write, as above). A node that cannot
// be allocated for a move ends the process as adv_add_head does, after the
// displays shown so far are written. A negative n does nothing at all.
// n == 0 prints "No linked list", with no line end, and ends the process
// with status 6, after "list_hanoi: write error: <description>" on standard
// error when that text could not be written.
void hanoi_tower(std::int32_t n, TaggedNode **source, TaggedNode **destination, TaggedNode **spare,
                 TaggedNode **tower1, TaggedNode **tower2, TaggedNode **tower3);
