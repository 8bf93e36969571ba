// The text of a node's display cell and of its list line, rendered by
// display_text.h from the node's address, value and tag, into memory the
// caller provides. Nothing here allocates or can fail; each put_ function
// returns the end of what it wrote.
#pragma once

#include "display_text.h"
#include "tagged_list.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

static_assert(kTagSize == sizeof(TaggedNode::s));

// A node's address as the renderer takes it; 0 for null.
inline std::uint64_t address_of(const TaggedNode *node)
{
    return reinterpret_cast<std::uintptr_t>(node);
}

// The address of `node` as "%14p" shows it, or "(nil)" right-aligned for
// null; at most kMaxAddressSize bytes.
inline char *put_address(char *out, const TaggedNode *node)
{
    return render_pointer(out, address_of(node), kAddressWidth);
}

// The node cell of `node` (not null), what printf("[%14p] data: [%4ld]
// s[%s]|") writes for it; at most kMaxCellSize bytes.
inline char *put_node_cell(char *out, const TaggedNode *node)
{
    return render_cell(out, address_of(node), node->data, std::string_view(node->s, kTagSize));
}

// The line of `node` (not null) in a list as pr prints it, what
// printf("[%14p]<-[%14p]->[%14p] data: [%4ld] s[%s]\n") writes for its
// prev, itself and its next, its value and its tag; at most kMaxListLine
// bytes.
constexpr std::size_t kMaxListLine = kMaxListText + 1;
inline char *put_list_line(char *out, const TaggedNode *node)
{
    char *line_end =
        render_list_line(out, address_of(node->prev), address_of(node), address_of(node->next),
                         node->data, std::string_view(node->s, kTagSize));
    *line_end = '\n';
    return line_end + 1;
}
