// The page as draw-pictures puts it together: embed-assets joining the
// page's scripts into one module and finding the shown functions by name,
// and the template filled in one pass.
#include "pictures.h"
#include "run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::size_t occurrences(const std::string &text, const std::string &what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// Every marker of the template, in texts of the run: the data and the
// title must hold them as they are, and each marker of the template be
// filled once.
TEST(PageHtml, FillsTheTemplateOnceWhateverTheRunHolds)
{
    PageRun run;
    run.second = 1790000018;
    run.xor_run.lines = {"/* scripts */", "/* run */ /* style */", "<!-- second -->"};
    run.xor_run.a = {"/* scripts */"};
    const std::string page = page_html(run);
    const std::string data = run_json(run);
    const std::string open = "<script type=\"application/json\" id=\"run\">\n";
    const std::size_t from = page.find(open);
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = page.find("\n</script>", from);
    ASSERT_NE(to, std::string::npos);
    // A marker replaced inside the data changes it.
    EXPECT_EQ(page.substr(from + open.size(), to - from - open.size()), data);
    // The scripts are put in once, where the template says.
    EXPECT_EQ(occurrences(page, "const player_js$ = "), 1U);
    EXPECT_EQ(occurrences(page, "<title>Linked structure demos at second 1790000018</title>"), 1U);
    EXPECT_EQ(occurrences(page, "/* scripts */"), occurrences(data, "/* scripts */"));
    EXPECT_EQ(occurrences(page, "/* style */"), occurrences(data, "/* style */"));
}

// ---- embed-assets ------------------------------------------------------------------

struct Files {
    std::vector<std::pair<std::string, std::string>> scripts;  // name, text
    std::string code = "// Adds.\nint add(int a, int b)\n{\n    return a + b;\n}\n";
    std::string names = "add";
};

fs::path case_folder(const std::string &name)
{
    const fs::path folder = fs::path(ASSETS_TEST_DIR) / ("embed " + name);
    fs::remove_all(folder);
    fs::create_directories(folder / "draw");
    return folder;
}

// Runs embed-assets over `files` written into a folder of their own.
RunResult embed(const std::string &name, const Files &files, std::string &header)
{
    const fs::path folder = case_folder(name);
    std::ofstream(folder / "draw/page.html")
        << "<!-- second --><script type=\"module\">/* scripts */";
    std::ofstream(folder / "draw/page.css") << "body {}";
    std::ofstream(folder / "func.cpp") << files.code;
    RunOptions options;
    options.args = {(folder / "out.h").string(),
                    folder.string(),
                    "draw/page.html",
                    "draw/page.css",
                    "--code",
                    "func.cpp",
                    files.names,
                    "--"};
    for (const auto &[file, text] : files.scripts) {
        std::ofstream(folder / "draw" / file) << text;
        options.args.push_back("draw/" + file);
    }
    const RunResult result = run_program(EMBED_ASSETS, options);
    header = read_file(folder / "out.h");
    return result;
}

const std::pair<std::string, std::string> kModel = {
    "model.js",
    "// The model.\nexport function count(n) {\n  return n;\n}\nexport const unit = 1;\n"};

// Each script set that cannot be joined into one module, and the words of
// the message that names why.
struct Refused {
    const char *name;
    Files files;
    const char *says;
};

void PrintTo(const Refused &refused, std::ostream *out)
{
    *out << refused.name;
}

class EmbedAssetsRefuses : public testing::TestWithParam<Refused> {};

TEST_P(EmbedAssetsRefuses, WithAMessage)
{
    std::string header;
    const RunResult result = embed(GetParam().name, GetParam().files, header);
    EXPECT_TRUE(result.exited && result.status == 1) << describe(result);
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, EmbedAssetsRefuses,
    testing::Values(
        // An import of a file that is not among the scripts.
        Refused{"NoSuchFile",
                {{kModel, {"main.js", "import {count} from './other.js';\ncount(1);\n"}}},
                "imports from other.js, which is not among the scripts"},
        // A name that the imported file does not export.
        Refused{"NoSuchName",
                {{kModel, {"main.js", "import {count, size} from './model.js';\n"}}},
                "imports size from model.js, which does not export it"},
        // Two files exporting one name.
        Refused{"ExportedTwice",
                {{kModel, {"other.js", "export const unit = 2;\n"}}},
                "unit is exported by both model.js and other.js"},
        // Imports that go round can be placed in no order.
        Refused{"Round",
                {{{"a.js", "import {b} from './b.js';\nexport const a = 1;\n"},
                  {"b.js", "import {a} from './a.js';\nexport const b = 2;\n"}}},
                "go round"},
        // Forms the joining does not take: a default export, a renamed
        // import, an export list.
        Refused{"DefaultExport",
                {{{"a.js", "export default function f() {}\n"}}},
                "a.js:1: an export not of a declaration"},
        Refused{"RenamedImport",
                {{kModel, {"main.js", "import {count as c} from './model.js';\n"}}},
                "main.js:1: an import not of the form"},
        Refused{"ExportList",
                {{{"a.js", "const a = 1;\nexport {a};\n"}}},
                "a.js:2: an export not of a declaration"},
        // A text that would end the page's script element.
        Refused{
            "ClosesTheScript", {{{"a.js", "export const a = '</script>';\n"}}}, "holds </script"},
        // A shown function that the source no longer defines.
        Refused{
            "FunctionNotFound", {{kModel}, Files{}.code, "add,sub"}, "func.cpp defines no sub"}),
    [](const testing::TestParamInfo<Refused> &info) { return info.param.name; });

// Scripts given before those they import are placed after them; each
// module's exports are the fields of its scope, and its imports are taken
// from them; a shown function keeps its first line's number in its file.
TEST(EmbedAssets, PlacesEachScriptAfterWhatItImports)
{
    Files files;
    files.code = "#include <x>\n\nint sub(int a);\n// Adds.\n// Twice.\nint add(int a, int b)\n"
                 "{\n    return a + b;  // }\n}\n";
    files.scripts = {
        {"main.js", "import {count, unit} from './model.js';\nimport {\n  name,\n} from "
                    "'./name.js';\ncount(unit);\n"},
        {"name.js", "import {unit} from './model.js';\nexport const name = `u${unit}`;\n"},
        kModel};
    std::string header;
    const RunResult result = embed("Placed", files, header);
    ASSERT_TRUE(result.exited && result.status == 0) << describe(result);
    const std::size_t model = header.find("const model_js$ = (() => {");
    const std::size_t name = header.find("const name_js$ = (() => {");
    const std::size_t main = header.find("const main_js$ = (() => {");
    ASSERT_NE(model, std::string::npos) << header;
    EXPECT_LT(model, name);
    EXPECT_LT(name, main);
    EXPECT_NE(header.find("return {count, unit};\n})();"), std::string::npos) << header;
    EXPECT_NE(header.find("const {count, unit} = model_js$;\nconst {name} = name_js$;"),
              std::string::npos)
        << header;
    // No word export or import is left in the joined text.
    const std::size_t js = header.find("kPlayerJs");
    const std::string joined = header.substr(js, header.find("kCodePieces") - js);
    EXPECT_EQ(joined.find("export "), std::string::npos) << joined;
    EXPECT_EQ(joined.find("import "), std::string::npos) << joined;
    // From the comment above add, on line 4, to its closing brace, past the
    // brace in its comment.
    EXPECT_NE(header.find("{\"func.cpp\", \"add\", 4,\n     R\"page_asset(// Adds.\n// Twice.\nint "
                          "add(int a, int b)\n{\n    return a + b;  // }\n})page_asset\"},"),
              std::string::npos)
        << header;
}

// Scripts longer than a compiler must take in one literal (65,535 bytes)
// come in pieces, each within that length, that join into the whole text;
// a line that no piece could hold whole is cut within itself.
TEST(EmbedAssets, CutsLongScriptsIntoLiteralsThatJoinWhole)
{
    for (const std::size_t line_length : {100U, 70000U}) {
        std::string text;
        while (text.size() < 150000) {
            text +=
                "// " + std::string(line_length, static_cast<char>('a' + text.size() % 26)) + "\n";
        }
        Files files;
        files.scripts = {{"main.js", text}};
        std::string header;
        const RunResult result = embed("Long" + std::to_string(line_length), files, header);
        ASSERT_TRUE(result.exited && result.status == 0) << describe(result);
        const std::size_t array = header.find("kPlayerJs[] = {");
        ASSERT_NE(array, std::string::npos) << header.substr(0, 2000);
        const std::string open = "R\"page_asset(";
        const std::string close = ")page_asset\"";
        std::string joined;
        std::size_t pieces = 0;
        for (std::size_t at = header.find(open, array);
             at != std::string::npos && at < header.find("kCodePieces");
             at = header.find(open, at + 1)) {
            const std::size_t end = header.find(close, at);
            ASSERT_NE(end, std::string::npos);
            EXPECT_LE(end - at - open.size(), 65535U) << "piece " << pieces;
            joined += header.substr(at + open.size(), end - at - open.size());
            ++pieces;
        }
        EXPECT_GE(pieces, 3U);
        EXPECT_NE(joined.find(text), std::string::npos) << "the scripts do not join whole";
    }
}

}  // namespace
