// embed-assets: writes the header that puts the player's files into
// draw-pictures when it is built.
// usage: embed-assets OUT.h ROOT PLAYER.html PLAYER.css
//          [--code FILE NAME,NAME...]... -- SCRIPT.js...
// Every path but OUT.h is taken from the folder ROOT. The header holds the
// page's template and style, its scripts joined into one module's text,
// and for each --code the definitions of the functions NAME found in FILE,
// each with the comment lines just above it and the number of its first
// line in FILE.
//
// The scripts are ES modules: `import {a, b} from './other.js';` lines at
// the top, `export function`, `export const`, `export let` or
// `export class` declarations. Each becomes a scope of its own, run once
// after the modules it imports (the order given is kept otherwise), whose
// exports are the fields of one constant; its imports are constants taken
// from the fields of the modules before it.
// Status: 0 when written; 1 when a file cannot be read or written, a
// function is not found, an import names a file or a name that no script
// gives, the imports go round, a name is exported twice, a script holds an
// export or import of another form, or a text would close its raw string
// literal or the page's script element early; 2 for wrong arguments.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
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

bool identifier_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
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

// Whether the line `text` starts a definition of function `name`: it starts
// at column 0 with neither a blank, a comment nor a directive, holds no ';'
// and names `name` as a whole word just before a '('.
bool defines(const std::string &text, const std::string &name)
{
    if (text.empty() || text[0] == ' ' || text[0] == '/' || text[0] == '#' ||
        text.find(';') != std::string::npos) {
        return false;
    }
    for (std::size_t at = text.find(name + "("); at != std::string::npos;
         at = text.find(name + "(", at + 1)) {
        if (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '*' || text[at - 1] == '&')) {
            return true;
        }
    }
    return false;
}

struct Definition {
    std::string text;
    int first_line = 0;  // from 1; 0 when not found
};

// The definition of function `name` in `code`: from the comment lines just
// above the line that starts it to its closing brace, and the number of
// its first line. first_line is 0 when `code` holds no such definition.
Definition definition(const std::string &code, const std::string &name)
{
    for (std::size_t line = 0; line < code.size();) {
        const std::size_t end = std::min(code.find('\n', line), code.size());
        if (defines(code.substr(line, end - line), name)) {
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
                    const auto lines_before =
                        std::count(code.begin(), code.begin() + static_cast<long>(start), '\n');
                    return {code.substr(start, at - start), static_cast<int>(lines_before) + 1};
                }
            }
        }
        line = end + 1;
    }
    return {};
}

// ---- The scripts as one module -------------------------------------------------

struct Import {
    std::string file;                // "views.js"
    std::vector<std::string> names;  // what it takes
};

struct Script {
    std::string file;  // its name in the folder, "views.js"
    std::vector<Import> imports;
    std::vector<std::string> exports;
    std::string body;  // the text less its imports and the word export
};

// The constant that holds a script's exports: "views_js$" for views.js.
std::string scope_name(const std::string &file)
{
    std::string name;
    for (const char c : file) {
        name += identifier_char(c) ? c : '_';
    }
    return name + "$";
}

// The names of `list` ("a, b,\n c"), each an identifier; false on another
// form ("a as b").
bool names_of(const std::string &list, std::vector<std::string> &names)
{
    std::istringstream in(list);
    for (std::string part; std::getline(in, part, ',');) {
        const std::size_t from = part.find_first_not_of(" \t\n");
        if (from == std::string::npos) {
            continue;  // the comma after the last name
        }
        const std::size_t to = part.find_last_not_of(" \t\n") + 1;
        const std::string name = part.substr(from, to - from);
        if (!std::all_of(name.begin(), name.end(), identifier_char)) {
            return false;
        }
        names.push_back(name);
    }
    return true;
}

// Reads a script's imports and exports; false, with the reason, when one
// is of a form not taken.
bool parse_script(const std::string &file, const std::string &text, Script &script,
                  std::string &why)
{
    script.file = file;
    std::size_t line = 0;
    int number = 1;
    while (line < text.size()) {
        std::size_t end = std::min(text.find('\n', line), text.size());
        const std::string head = text.substr(line, end - line);
        const int at_line = number;
        const std::string where = file + ":" + std::to_string(at_line) + ": ";
        if (head.rfind("import", 0) == 0 && (head.size() == 6 || !identifier_char(head[6]))) {
            // The statement runs to its ';', over lines.
            const std::size_t stop = text.find(';', line);
            if (stop == std::string::npos) {
                why = where + "an import with no ';'";
                return false;
            }
            const std::string statement = text.substr(line, stop - line);
            number += static_cast<int>(std::count(statement.begin(), statement.end(), '\n'));
            end = std::min(text.find('\n', stop), text.size());
            const std::size_t open = statement.find('{');
            const std::size_t close = statement.find('}');
            const std::size_t from = statement.find("from", close == std::string::npos ? 0 : close);
            Import import;
            if (open == std::string::npos || close == std::string::npos || close < open ||
                statement.find_first_not_of(" \t\n", 6) != open || from == std::string::npos ||
                !names_of(statement.substr(open + 1, close - open - 1), import.names)) {
                why = where + "an import not of the form import {a, b} from './file.js';";
                return false;
            }
            const std::string source = statement.substr(from + 4);
            const std::size_t quote = source.find_first_of("'\"");
            const std::size_t last = source.find_last_of("'\"");
            if (quote == std::string::npos || last <= quote ||
                source.compare(quote + 1, 2, "./") != 0 ||
                source.find_first_not_of(" \t\n", last + 1) != std::string::npos) {
                why = where + "an import from no file of this folder ('./file.js')";
                return false;
            }
            import.file = source.substr(quote + 3, last - quote - 3);
            script.imports.push_back(import);
            script.body += std::string(static_cast<std::size_t>(number - at_line) + 1, '\n');
        } else if (head.rfind("export", 0) == 0 &&
                   (head.size() == 6 || !identifier_char(head[6]))) {
            std::string rest = head.substr(6);
            std::istringstream words(rest);
            std::string kind;
            std::string name;
            words >> kind;
            if (kind == "async") {
                words >> kind;
            }
            words >> name;
            name.erase(std::find_if_not(name.begin(), name.end(), identifier_char), name.end());
            if (rest.empty() || rest[0] != ' ' ||
                (kind != "function" && kind != "const" && kind != "let" && kind != "class") ||
                name.empty()) {
                why = where + "an export not of a declaration (export function f, export const c)";
                return false;
            }
            script.exports.push_back(name);
            script.body += rest.substr(1) + "\n";
        } else {
            script.body += head + "\n";
        }
        line = end + 1;
        ++number;
    }
    return true;
}

// The scripts joined, each after those it imports: each a scope of its
// own. False, with the reason, on an import that cannot be placed or a
// name exported twice.
bool joined(std::vector<Script> scripts, std::string &out, std::string &why)
{
    std::map<std::string, std::set<std::string>> exported;  // by file
    std::map<std::string, std::string> exporter;            // by name
    for (const Script &script : scripts) {
        if (exported.count(script.file) != 0) {
            why = script.file + " is given twice";
            return false;
        }
        for (const std::string &name : script.exports) {
            if (!exporter.emplace(name, script.file).second) {
                why = name + " is exported by both " + exporter[name] + " and " + script.file;
                return false;
            }
            exported[script.file].insert(name);
        }
        exported[script.file];
    }
    for (const Script &script : scripts) {
        for (const Import &import : script.imports) {
            if (exported.count(import.file) == 0) {
                why = script.file + " imports from " + import.file +
                      ", which is not among the scripts";
                return false;
            }
            for (const std::string &name : import.names) {
                if (exported[import.file].count(name) == 0) {
                    why = script.file + " imports " + name + " from " + import.file +
                          ", which does not export it";
                    return false;
                }
            }
        }
        const std::string scope = scope_name(script.file);
        for (const Script &other : scripts) {
            if (other.body.find(scope) != std::string::npos) {
                why = other.file + " holds the name " + scope + ", which the joined text gives " +
                      script.file + "'s exports";
                return false;
            }
        }
    }
    // Each round places, in the order given, every script whose imports
    // are all placed.
    std::set<std::string> placed;
    while (!scripts.empty()) {
        const auto ready = std::find_if(scripts.begin(), scripts.end(), [&](const Script &s) {
            return std::all_of(s.imports.begin(), s.imports.end(),
                               [&](const Import &i) { return placed.count(i.file) != 0; });
        });
        if (ready == scripts.end()) {
            why = "the imports of " + scripts.front().file + " and others go round";
            return false;
        }
        out += "const " + scope_name(ready->file) + " = (() => {  // " + ready->file + "\n";
        for (const Import &import : ready->imports) {
            out += "const {";
            for (std::size_t n = 0; n < import.names.size(); ++n) {
                out += (n > 0 ? ", " : "") + import.names[n];
            }
            out += "} = " + scope_name(import.file) + ";\n";
        }
        out += ready->body + "return {";
        for (std::size_t n = 0; n < ready->exports.size(); ++n) {
            out += (n > 0 ? ", " : "") + ready->exports[n];
        }
        out += "};\n})();\n";
        placed.insert(ready->file);
        scripts.erase(ready);
    }
    return true;
}

// ---- The header ----------------------------------------------------------------

constexpr const char *kClose = ")page_asset\"";

bool literal_fits(const std::string &what, const std::string &text)
{
    if (text.find(kClose) != std::string::npos) {
        std::cerr << "embed-assets: the text of " << what << " holds " << kClose << "\n";
        return false;
    }
    return true;
}

std::string literal(const std::string &text)
{
    return std::string("R\"page_asset(") + text + kClose;
}

// `text` as literals of at most kPiece bytes each, cut after a line end where
// one falls within a piece: no literal is longer than the 65,535 bytes that
// every compiler takes; the page joins them again.
constexpr std::size_t kPiece = 60000;

std::string literal_pieces(const std::string &text)
{
    std::string out = "{";
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.size(), at + kPiece);
        if (end < text.size()) {
            const std::size_t line_end = text.rfind('\n', end - 1);
            end = line_end != std::string::npos && line_end >= at ? line_end + 1 : end;
        }
        out += "\n    " + literal(text.substr(at, end - at)) + ",";
        at = end;
    }
    return out + "}";
}

struct CodeRequest {
    std::string file;
    std::vector<std::string> names;
};

int usage()
{
    std::cerr << "usage: embed-assets OUT.h ROOT PLAYER.html PLAYER.css "
                 "[--code FILE NAME,NAME...]... -- SCRIPT.js...\n";
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 5) {
        return usage();
    }
    const std::string root = args[1] + "/";
    std::vector<CodeRequest> requests;
    std::size_t at = 4;
    while (at < args.size() && args[at] == "--code") {
        if (at + 2 >= args.size()) {
            return usage();
        }
        CodeRequest request{args[at + 1], {}};
        std::istringstream names(args[at + 2]);
        for (std::string name; std::getline(names, name, ',');) {
            request.names.push_back(name);
        }
        requests.push_back(request);
        at += 3;
    }
    if (at >= args.size() || args[at] != "--") {
        return usage();
    }
    std::string html;
    std::string css;
    if (!read_file(root + args[2], html) || !read_file(root + args[3], css)) {
        std::cerr << "embed-assets: cannot read " << args[2] << " or " << args[3] << "\n";
        return 1;
    }
    std::vector<Script> scripts;
    for (++at; at < args.size(); ++at) {
        std::string text;
        if (!read_file(root + args[at], text)) {
            std::cerr << "embed-assets: cannot read " << args[at] << "\n";
            return 1;
        }
        for (const char *closing : {"</script", "<!--"}) {
            if (text.find(closing) != std::string::npos) {
                std::cerr << "embed-assets: " << args[at] << " holds " << closing << "\n";
                return 1;
            }
        }
        Script script;
        std::string why;
        const std::string file = args[at].substr(args[at].rfind('/') + 1);
        if (!parse_script(file, text, script, why)) {
            std::cerr << "embed-assets: " << why << "\n";
            return 1;
        }
        scripts.push_back(script);
    }
    std::string module;
    std::string why;
    if (!joined(scripts, module, why)) {
        std::cerr << "embed-assets: " << why << "\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Written by embed-assets from the player's files; not to be edited.\n"
           "#pragma once\n\n#include \"page_code.h\"\n\n#include <string_view>\n\n";
    if (!literal_fits("the template", html) || !literal_fits("the style", css) ||
        !literal_fits("the scripts", module)) {
        return 1;
    }
    out << "constexpr std::string_view kPlayerHtml = " << literal(html) << ";\n";
    out << "constexpr std::string_view kPlayerCss = " << literal(css) << ";\n";
    out << "constexpr std::string_view kPlayerJs[] = " << literal_pieces(module) << ";\n";
    out << "constexpr CodePiece kCodePieces[] = {\n";
    for (const CodeRequest &request : requests) {
        std::string code;
        if (!read_file(root + request.file, code)) {
            std::cerr << "embed-assets: cannot read " << request.file << "\n";
            return 1;
        }
        for (const std::string &name : request.names) {
            const Definition found = definition(code, name);
            if (found.first_line == 0) {
                std::cerr << "embed-assets: " << request.file << " defines no " << name << "\n";
                return 1;
            }
            if (!literal_fits(request.file + "'s " + name, found.text)) {
                return 1;
            }
            out << "    {\"" << request.file << "\", \"" << name << "\", " << found.first_line
                << ",\n     " << literal(found.text) << "},\n";
        }
    }
    out << "};\n";
    std::ofstream file(args[0], std::ios::binary);
    file << out.str();
    file.close();
    if (!file) {
        std::cerr << "embed-assets: cannot write " << args[0] << "\n";
        return 1;
    }
    return 0;
}
