// embed-assets: writes the header that puts the player's files into
// draw-pictures when it is built.
// usage: embed-assets OUT.h PLAYER.html PLAYER.css FUNC.cpp SCRIPT.js...
// The header holds the page's template, its style, its scripts joined in
// the order given, and the definitions of move_tower and move_head found by
// name in FUNC.cpp, each with the comment lines just above it.
// Status: 0 when written; 1 when a file cannot be read or written, a
// function is not found, or a text would close its raw string literal or
// the page's script element early; 2 for wrong arguments.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool read_file(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return static_cast<bool>(in);
}

// The end of the comment, string or character literal that starts at `at`,
// or `at` itself when none starts there.
std::size_t skipped(const std::string &code, std::size_t at)
{
    if (code.compare(at, 2, "//") == 0) {
        const std::size_t end = code.find('\n', at);
        return end == std::string::npos ? code.size() : end;
    }
    if (code.compare(at, 2, "/*") == 0) {
        const std::size_t end = code.find("*/", at + 2);
        return end == std::string::npos ? code.size() : end + 2;
    }
    if (code[at] == '"' || code[at] == '\'') {
        std::size_t end = at + 1;
        while (end < code.size() && code[end] != code[at]) {
            end += code[end] == '\\' ? 2 : 1;
        }
        return std::min(end + 1, code.size());
    }
    return at;
}

// The definition of function `name` in `code`: from the comment lines just
// above the line that starts it to its closing brace. Empty when `code`
// holds no definition of that name at the start of a line.
std::string definition(const std::string &code, const std::string &name)
{
    for (std::size_t line = 0; line < code.size();) {
        const std::size_t end = std::min(code.find('\n', line), code.size());
        const std::string text = code.substr(line, end - line);
        const std::size_t called = text.find(" " + name + "(");
        if (called != std::string::npos && !text.empty() && text[0] != ' ' && text[0] != '/' &&
            text.find(';') == std::string::npos) {
            // The body: the first brace after the parameters, to its match.
            std::size_t at = line;
            int depth = 0;
            bool opened = false;
            while (at < code.size()) {
                const std::size_t past = skipped(code, at);
                if (past != at) {
                    at = past;
                    continue;
                }
                if (code[at] == ';' && !opened) {
                    break;  // a declaration
                }
                depth += code[at] == '{' ? 1 : code[at] == '}' ? -1 : 0;
                opened = opened || code[at] == '{';
                ++at;
                if (opened && depth == 0) {
                    std::size_t start = line;
                    while (start > 0) {
                        const std::size_t above = code.rfind('\n', start - 2) + 1;
                        if (code.compare(above, 2, "//") != 0) {
                            break;
                        }
                        start = above;
                    }
                    return code.substr(start, at - start);
                }
            }
        }
        line = end + 1;
    }
    return "";
}

constexpr const char *kClose = ")page_asset\"";

bool literal(std::ostream &out, const char *name, const std::string &text)
{
    if (text.find(kClose) != std::string::npos) {
        std::cerr << "embed-assets: the text of " << name << " holds " << kClose << "\n";
        return false;
    }
    out << "constexpr std::string_view " << name << " = R\"page_asset(" << text << kClose << ";\n";
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        std::cerr << "usage: embed-assets OUT.h PLAYER.html PLAYER.css FUNC.cpp SCRIPT.js...\n";
        return 2;
    }
    std::string html;
    std::string css;
    std::string func;
    if (!read_file(argv[2], html) || !read_file(argv[3], css) || !read_file(argv[4], func)) {
        std::cerr << "embed-assets: cannot read " << argv[2] << ", " << argv[3] << " or " << argv[4]
                  << "\n";
        return 1;
    }
    std::string scripts;
    for (int i = 5; i < argc; ++i) {
        std::string script;
        if (!read_file(argv[i], script)) {
            std::cerr << "embed-assets: cannot read " << argv[i] << "\n";
            return 1;
        }
        if (script.find("</script") != std::string::npos) {
            std::cerr << "embed-assets: " << argv[i] << " holds </script\n";
            return 1;
        }
        scripts += script;
    }
    const std::string move_tower = definition(func, "move_tower");
    const std::string move_head = definition(func, "move_head");
    if (move_tower.empty() || move_head.empty()) {
        std::cerr << "embed-assets: " << argv[4] << " defines no "
                  << (move_tower.empty() ? "move_tower" : "move_head") << "\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Written by embed-assets from draw/'s player files and " << argv[4]
        << "; not to be edited.\n#pragma once\n\n#include <string_view>\n\n";
    if (!literal(out, "kPlayerHtml", html) || !literal(out, "kPlayerCss", css) ||
        !literal(out, "kPlayerJs", scripts) || !literal(out, "kMoveTowerSource", move_tower) ||
        !literal(out, "kMoveHeadSource", move_head)) {
        return 1;
    }
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    file.close();
    if (!file) {
        std::cerr << "embed-assets: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
