// The tower display's texts as printf writes them, the tests' oracle of the
// program's own renderer.
#pragma once

#include "tagged_list.h"

#include <string>

std::string node_cell(const TaggedNode *node);  // snprintf of the cell format
std::string filler_cell();                      // 33 asterisks and a bar
std::string footer();                           // rule, title, rule, empty line
