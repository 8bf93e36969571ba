// list_xor: two random lists of two-letter texts and their symmetric
// difference. The run depends only on the clock's second at start.
#include "text_list.h"
#include "whole_output.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Allocates the empty head that every list starts from, or ends the process
// with status 2 after printing "Could not malloc".
TextNode *new_empty_head()
{
    auto *head = static_cast<TextNode *>(std::malloc(sizeof(TextNode)));
    if (head == nullptr) {
        std::puts("Could not malloc");
        std::exit(2);
    }
    head->next = nullptr;
    head->prev = nullptr;
    head->text[0] = '\0';
    return head;
}

// Fills `buffer` with two letters, 'a' for an even draw and 'b' for an odd one.
void draw_text(char *buffer)
{
    buffer[0] = static_cast<char>('a' + std::rand() % 2);
    buffer[1] = static_cast<char>('a' + std::rand() % 2);
    buffer[2] = '\0';
}

}  // namespace

int main()
{
    WholeOutput output;
    open_whole_output(output);
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    TextNode *a = new_empty_head();
    TextNode *b = new_empty_head();

    char buffer[3];
    for (int round = 0; round < 3; ++round) {
        draw_text(buffer);
        a = add_tail(a, buffer);
        draw_text(buffer);
        b = add_tail(b, buffer);
    }

    std::puts("Begin arrays:");
    node_print(a);
    std::putchar('\n');
    node_print(b);

    TextNode *result = xor_find(a, b);
    std::puts("\nFinal array:");
    node_print(result);

    free_list(a);
    free_list(b);
    free_list(result);
    return finish_whole_output(output);
}
