// Fuzz target: the drawer's reading of a run, as draw-pictures makes it.
// The input is list_xor's output, a zero byte, bst_demo's output, a zero
// byte and list_hanoi's output: each read strictly, bst_demo's script
// walked into frames (bst_frames), list_hanoi's lists read and a run of at
// most kPlayLimit nodes played (play_displays after start_hanoi_reading),
// then the run's data (run_json) and the page (page_html) written. The
// data holds no '<', which could end the script element around it, and
// the page holds the data as it is.
#include "fuzz_checks.h"
#include "pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = as_text(data, size);
    const std::size_t first = text.find('\0');
    if (first == std::string_view::npos) {
        return 0;
    }
    const std::size_t second = text.find('\0', first + 1);
    if (second == std::string_view::npos) {
        return 0;
    }
    const std::string_view xor_text = text.substr(0, first);
    const std::string_view bst_text = text.substr(first + 1, second - first - 1);
    const std::string_view hanoi_text = text.substr(second + 1);

    PageRun run;
    run.second = 1790000000;
    ReadError error;
    if (!read_xor_output(xor_text, run.xor_run, error)) {
        check_refusal(error, lines_of(xor_text));
        return 0;
    }
    if (!read_bst_output(bst_text, run.bst, error)) {
        check_refusal(error, lines_of(bst_text));
        return 0;
    }
    run.bst_walk = bst_frames(run.bst);
    require(!run.bst_walk.empty(), "the script walks into frames");
    TextInput input = memory_input(hanoi_text);
    HanoiReader reader;
    if (!start_hanoi_reading(input, reader, error)) {
        check_refusal(error, lines_of(hanoi_text));
        return 0;
    }
    run.lists = reader.lists;
    run.played = reader.disks > 0 && reader.disks <= kPlayLimit;
    if (run.played) {
        if (!play_displays(input, reader, run.displays, error)) {
            check_refusal(error, lines_of(hanoi_text));
            return 0;
        }
        require(run.displays.displays == reader.displays, "every display is played");
        require(run.displays.moved_to.size() == (std::uint64_t{1} << reader.disks) - 1,
                "every move is played");
        for (const std::uint32_t at : run.displays.moved_to) {
            require(at < run.displays.addresses.size(), "a move names a node of the run");
        }
    }
    if (reader.disks == 0 && read_next_display(input, reader, error) != HanoiStep::done) {
        check_refusal(error, lines_of(hanoi_text));
        return 0;
    }
    const std::string json = run_json(run);
    require(json.find('<') == std::string::npos, "the run's data holds no '<'");
    require(page_html(run).find(json) != std::string::npos, "the page holds the run's data");
    return 0;
}
