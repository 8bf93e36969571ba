// The gate of the browser tests: every test of draw_page_tests plays its
// page in headless Chromium through browser/drive.js, which needs node,
// chromium and the npm package playwright-core installed beside it. Before
// each test, what is missing is looked for; a test that would miss one is
// skipped, naming what is missing and how to get it, or, in a build that
// requires the browser (DEMOS_REQUIRE_BROWSER, make test), fails so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the browser tests lack, one line a missing piece with the command
// that installs it; empty when nothing is missing.
std::string browser_missing()
{
    std::string missing;
    const auto lacks = [](const char *program) {
        return program[0] == '\0' || access(program, X_OK) != 0;
    };
    if (lacks(NODE_PROGRAM)) {
        missing += "\n  node: sudo apt-get install --no-install-recommends nodejs";
    }
    if (lacks(CHROMIUM_PROGRAM)) {
        missing += "\n  chromium: sudo apt-get install --no-install-recommends chromium";
    }
    const fs::path modules = fs::path(DRIVE_JS).parent_path();
    if (!fs::exists(modules / "node_modules" / "playwright-core" / "package.json")) {
        missing +=
            "\n  the npm package playwright-core: npm ci --prefix '" + modules.string() + "'";
    }
    return missing;
}

struct BrowserGate : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo & /*test*/) override
    {
        const std::string missing = browser_missing();
        if (missing.empty()) {
            return;
        }
        const std::string reason =
            "the browser tests need" + missing + "\n(scripts/prerequisites test installs them all)";
        if (BROWSER_REQUIRED) {
            GTEST_FAIL() << reason;
        }
        GTEST_SKIP() << reason;
    }
};

// The listeners take ownership of the gate; it is added before main runs
// the tests.
[[maybe_unused]] const bool gate_added =
    (testing::UnitTest::GetInstance()->listeners().Append(new BrowserGate), true);

}  // namespace
