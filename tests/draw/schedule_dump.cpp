// schedule_dump: prints the reader's schedule of a Towers of Hanoi run as
// JSON, for the page's model to be checked against it in node.
// usage: schedule_dump DISKS [DISPLAY...]
// Prints {"schedule": the table of shows by k and case, "displays": the
// run's count, "spots": [...]}, a spot for each DISPLAY given (every
// display of the run when none is): its number, the moves before it, the
// active calls outermost first (each with its disks, towers and place:
// "first", "before", "after" or "second"), the towers after those moves
// (each top first) and the last move made ({disk, from, to}, or null).
// Status 0; 2 for wrong arguments or a display outside the run.
#include "hanoi_schedule.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

const char *place_name(CallPlace place)
{
    switch (place) {
    case CallPlace::first_call:
        return "first";
    case CallPlace::before_move:
        return "before";
    case CallPlace::after_move:
        return "after";
    case CallPlace::second_call:
        return "second";
    }
    return "";
}

void print_spot(int disks, std::uint64_t index, const DisplaySpot &spot)
{
    std::cout << "{\"display\":" << index << ",\"moves\":" << spot.moves << ",\"calls\":[";
    for (std::size_t c = 0; c < spot.calls.size(); ++c) {
        const ActiveCall &call = spot.calls[c];
        std::cout << (c > 0 ? "," : "") << "{\"disks\":" << call.disks
                  << ",\"source\":" << call.source << ",\"destination\":" << call.destination
                  << ",\"spare\":" << call.spare << ",\"place\":\"" << place_name(call.place)
                  << "\"}";
    }
    std::cout << "],\"towers\":[";
    const std::array<std::vector<int>, 3> towers = towers_after(disks, spot.moves);
    for (std::size_t t = 0; t < towers.size(); ++t) {
        std::cout << (t > 0 ? ",[" : "[");
        for (std::size_t d = 0; d < towers[t].size(); ++d) {
            std::cout << (d > 0 ? "," : "") << towers[t][d];
        }
        std::cout << "]";
    }
    std::cout << "],\"move\":";
    ScheduledMove move;
    if (spot.moves > 0 && scheduled_move(disks, spot.moves, move)) {
        std::cout << "{\"disk\":" << move.disk << ",\"from\":" << move.from << ",\"to\":" << move.to
                  << "}";
    } else {
        std::cout << "null";
    }
    std::cout << "}";
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: schedule_dump DISKS [DISPLAY...]\n";
        return 2;
    }
    const int disks = std::atoi(argv[1]);
    const Schedule schedule = make_schedule(disks);
    const std::uint64_t displays = scheduled_displays(schedule);
    std::cout << "{\"schedule\":[";
    for (std::size_t k = 0; k < schedule.shows.size(); ++k) {
        std::cout << (k > 0 ? ",[" : "[");
        for (std::size_t c = 0; c < schedule.shows[k].size(); ++c) {
            std::cout << (c > 0 ? "," : "") << schedule.shows[k][c];
        }
        std::cout << "]";
    }
    std::cout << "],\"displays\":" << displays << ",\"spots\":[";
    std::vector<std::uint64_t> chosen;
    for (int i = 2; i < argc; ++i) {
        chosen.push_back(std::strtoull(argv[i], nullptr, 10));
    }
    if (chosen.empty()) {
        for (std::uint64_t x = 1; x <= displays; ++x) {
            chosen.push_back(x);
        }
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        DisplaySpot spot;
        if (!locate_display(schedule, chosen[i], spot)) {
            std::cerr << "schedule_dump: display " << chosen[i] << " is outside the run\n";
            return 2;
        }
        std::cout << (i > 0 ? ",\n" : "\n");
        print_spot(disks, chosen[i], spot);
    }
    std::cout << "]}\n";
    return std::cout ? 0 : 1;
}
