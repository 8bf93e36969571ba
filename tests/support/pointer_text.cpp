// The pointer text of pointer_text.h, as the C library's printf writes it.
#include "pointer_text.h"

#include <cstdio>

std::string pointer_text(const char *format, const void *pointer)
{
    char text[64];
    std::snprintf(text, sizeof text, format, pointer);
    return text;
}
