// Pointers as the C library's printf writes them.
#pragma once

#include <string>

// `format` (a printf format with one pointer conversion, such as "%14p")
// applied to `pointer`.
std::string pointer_text(const char *format, const void *pointer);
