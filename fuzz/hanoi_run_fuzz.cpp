// Fuzz target: list_hanoi's whole output in memory read the three ways the
// reader offers, which must agree: display by display (start_hanoi_reading
// and read_next_display), whole (read_hanoi_output) and checked only
// (check_hanoi_output), each taking the text or refusing it with the same
// message. Displays come numbered from 1, as many as the run shows.
#include "fuzz_checks.h"
#include "hanoi_output.h"

#include <string>
#include <vector>

namespace {

// The verdict of a reading: empty when it took the text, its message
// otherwise.
std::string verdict(bool fits, const ReadError &error)
{
    return fits ? std::string() : error_text(error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = as_text(data, size);
    const long long lines = lines_of(text);

    TextInput input = memory_input(text);
    HanoiReader reader;
    ReadError error;
    std::vector<ShownTowers> shown;
    bool fits = start_hanoi_reading(input, reader, error);
    if (fits) {
        HanoiStep step;
        while ((step = read_next_display(input, reader, error)) == HanoiStep::display) {
            require(reader.display.index == shown.size() + 1, "displays come in order");
            require(reader.display.index <= reader.displays, "no display past the run's");
            require(reader.display.rows.size() <= static_cast<std::size_t>(reader.disks),
                    "a display has a row line a disk at most");
            shown.push_back(reader.display.towers);
        }
        fits = step == HanoiStep::done;
        if (fits) {
            require(shown.size() == reader.displays, "a run shows all its displays");
        }
    }
    if (!fits) {
        check_refusal(error, lines);
    }
    const std::string one_by_one = verdict(fits, error);

    HanoiOutput output;
    ReadError whole_error;
    const bool whole_fits = read_hanoi_output(text, output, whole_error);
    require_same(verdict(whole_fits, whole_error), one_by_one,
                 "a whole reading agrees with one display at a time");
    if (whole_fits) {
        require(output.displays.size() == shown.size(), "both readings hold the same displays");
        for (std::size_t i = 0; i < shown.size(); ++i) {
            require(output.displays[i].towers == shown[i], "both readings show the same towers");
        }
    }

    TextInput checked_input = memory_input(text);
    ReadError checked_error;
    const bool checked = check_hanoi_output(checked_input, checked_error);
    require_same(verdict(checked, checked_error), one_by_one,
                 "a check agrees with one display at a time");
    return 0;
}
