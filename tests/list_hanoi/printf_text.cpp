/*
 * Formats one node's fields through snprintf and builds the constant filler and footer strings by
 * repetition.
 */
#include "printf_text.h"

#include <cstdio>
#include <cstring>

std::string node_cell(const TaggedNode *node)
{
    // strnlen keeps the read inside the array even when no terminator is present.
    const std::string tag(node->s, strnlen(node->s, sizeof node->s));
    char cell[128];
    std::snprintf(cell, sizeof cell, "[%14p] data: [%4ld] s[%s]|", static_cast<const void *>(node),
                  static_cast<long>(node->data), tag.c_str());
    return cell;
}

std::string filler_cell()
{
    return std::string(33, '*') + "|";
}

std::string footer()
{
    const std::string rule(106, '-');
    std::string title;
    for (const char *name : {"Tower 1", "Tower 2", "Tower 3"}) {
        // Each column takes 7 + 27 + 1 = 35 characters, 105 for all three.
        title += name + std::string(27, ' ') + "|";
    }
    return rule + "\n" + title + "\n" + rule + "\n\n";
}
