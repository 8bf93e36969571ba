// Throughput of list_hanoi's tower display and time of its exchange sort.
//
// The display benchmarks write the displays of a 16-disk Hanoi run to
// /dev/null: printftof called alone (each display rendered anew and handed
// to stdout's stream), a display that prints each cell with printf,
// and a plain fwrite of the same bytes. A whole run of the program, where
// the displays gather into large writes, is timed by whole_program.sh.
// The run is walked by the program's schedule of displays, with each move
// relinking the disk's node instead of copying it, so that every iteration
// writes exactly the same bytes and the time is the display's.
#include "display_format.h"
#include "tagged_list.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDisks = 16;

// A display with one printf a cell, for comparison.
TaggedNode *printextra_printf(TaggedNode *cursor, std::int32_t count, std::int32_t row)
{
    if (count >= row && count != 0) {
        std::printf("[%14p] data: [%4ld] s[%s]|", static_cast<void *>(cursor),
                    static_cast<long>(cursor->data), cursor->s);
        return cursor->prev;
    }
    std::fputs(kFiller, stdout);
    return cursor;
}

void printftof_printf(TaggedNode *tower1, TaggedNode *tower2, TaggedNode *tower3)
{
    const std::int32_t count1 = length(tower1);
    const std::int32_t count2 = length(tower2);
    const std::int32_t count3 = length(tower3);
    const std::int32_t rows = max(max(count1, count2), count3);
    TaggedNode *cursor1 = end(tower1);
    TaggedNode *cursor2 = end(tower2);
    TaggedNode *cursor3 = end(tower3);
    for (std::int32_t row = rows; row >= 1; --row) {
        cursor1 = printextra_printf(cursor1, count1, row);
        cursor2 = printextra_printf(cursor2, count2, row);
        cursor3 = printextra_printf(cursor3, count3, row);
        std::putchar('\n');
    }
    std::puts(kFooterRule);
    std::puts(kTitleLine);
    std::printf("%s\n\n", kFooterRule);
}

struct Towers {
    TaggedNode *tower[3] = {nullptr, nullptr, nullptr};
};

// Moves the head node of `from` onto `to` by relinking it.
void relink_head(TaggedNode **from, TaggedNode **to)
{
    TaggedNode *disk = *from;
    *from = disk->next;
    if (*from != nullptr) {
        (*from)->prev = nullptr;
    }
    disk->next = *to;
    disk->prev = nullptr;
    if (*to != nullptr) {
        (*to)->prev = disk;
    }
    *to = disk;
}

// The schedule of hanoi_tower: a one-disk step shows the towers before its
// move when its destination is empty and after it when its source has
// emptied; a larger step shows them before and after its own move.
template <typename Show>
void walk(int n, TaggedNode **source, TaggedNode **destination, TaggedNode **spare, Show &show)
{
    if (n == 1) {
        if (*destination == nullptr) {
            show();
        }
        relink_head(source, destination);
        if (*source == nullptr) {
            show();
        }
        return;
    }
    walk(n - 1, source, spare, destination, show);
    show();
    relink_head(source, destination);
    show();
    walk(n - 1, spare, destination, source, show);
}

// One whole run of displays; the sorted list starts on Tower 1 and is put
// back there afterwards, the same nodes in the same order.
template <typename Display> void run_displays(Towers &towers, Display display)
{
    TaggedNode **t = towers.tower;
    auto show = [t, display] { display(t[0], t[1], t[2]); };
    walk(kDisks, &t[0], &t[2], &t[1], show);
    t[0] = t[2];
    t[2] = nullptr;
}

Towers &sorted_towers()
{
    static Towers towers = [] {
        Towers made;
        std::srand(1767225600);
        for (int i = 0; i < kDisks; ++i) {
            made.tower[0] = add_head(made.tower[0], std::rand() % 75);
        }
        sort(made.tower[0]);
        return made;
    }();
    return towers;
}

// Standard output pointed at /dev/null around a timed loop, and back.
struct Silenced {
    int saved = -1;
    int null_fd = -1;
};

Silenced silence_stdout()
{
    std::fflush(stdout);
    Silenced s;
    s.saved = dup(STDOUT_FILENO);
    s.null_fd = open("/dev/null", O_WRONLY);
    dup2(s.null_fd, STDOUT_FILENO);
    return s;
}

void restore_stdout(const Silenced &s)
{
    std::fflush(stdout);
    dup2(s.saved, STDOUT_FILENO);
    close(s.saved);
    close(s.null_fd);
}

// What a run of displays writes, captured once through a temporary file,
// with the end of each display.
struct Written {
    std::string bytes;
    std::vector<std::size_t> display_ends;
};

template <typename Display> Written capture(Display display)
{
    std::fflush(stdout);
    std::FILE *file = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(file), STDOUT_FILENO);
    Written written;
    run_displays(sorted_towers(), [&written, display](TaggedNode *a, TaggedNode *b, TaggedNode *c) {
        display(a, b, c);
        std::fflush(stdout);
        written.display_ends.push_back(static_cast<std::size_t>(lseek(STDOUT_FILENO, 0, SEEK_CUR)));
    });
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::rewind(file);
    written.bytes.resize(written.display_ends.empty() ? 0 : written.display_ends.back());
    const std::size_t got = std::fread(written.bytes.data(), 1, written.bytes.size(), file);
    written.bytes.resize(got);
    std::fclose(file);
    return written;
}

const Written &reference()
{
    static const Written written = capture(printftof);
    return written;
}

void BM_DisplayProgram(benchmark::State &state)
{
    const Written &ref = reference();
    const Silenced s = silence_stdout();
    for (auto _ : state) {
        run_displays(sorted_towers(), printftof);
    }
    restore_stdout(s);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(ref.bytes.size()));
    state.counters["displays"] = static_cast<double>(ref.display_ends.size());
}

void BM_DisplayPrintfPerCell(benchmark::State &state)
{
    const Written &ref = reference();
    if (capture(printftof_printf).bytes != ref.bytes) {
        state.SkipWithError("the printf display writes other bytes than the program's");
        return;
    }
    const Silenced s = silence_stdout();
    for (auto _ : state) {
        run_displays(sorted_towers(), printftof_printf);
    }
    restore_stdout(s);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(ref.bytes.size()));
}

// The same bytes, one fwrite a display: the cost of handing them to stdout.
void BM_DisplayFwriteSameBytes(benchmark::State &state)
{
    const Written &ref = reference();
    const Silenced s = silence_stdout();
    for (auto _ : state) {
        std::size_t start = 0;
        for (const std::size_t stop : ref.display_ends) {
            std::fwrite(ref.bytes.data() + start, 1, stop - start, stdout);
            start = stop;
        }
    }
    restore_stdout(s);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(ref.bytes.size()));
}

struct Content {
    std::int64_t data;
    char s[10];
};

// Sorts a list of n random values 0 to 74, as the program draws them, put
// back in its unsorted order before each timed sort; with `presorted`, the
// list is in order already and the sort only compares.
void sort_benchmark(benchmark::State &state, bool presorted)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    std::srand(42);
    TaggedNode *list = nullptr;
    for (std::int32_t i = 0; i < n; ++i) {
        list = add_head(list, std::rand() % 75);
    }
    if (presorted) {
        sort(list);
    }
    std::vector<Content> unsorted;
    for (const TaggedNode *node = list; node != nullptr; node = node->next) {
        Content c{node->data, {}};
        std::memcpy(c.s, node->s, sizeof c.s);
        unsorted.push_back(c);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::size_t i = 0;
        for (TaggedNode *node = list; node != nullptr; node = node->next, ++i) {
            node->data = unsorted[i].data;
            std::memcpy(node->s, unsorted[i].s, sizeof node->s);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(sort(list));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
    state.counters["comparisons"] = static_cast<double>(n) * (n - 1) / 2;
    while (list != nullptr) {
        list = del_head(list);
    }
}

void BM_Sort(benchmark::State &state)
{
    sort_benchmark(state, false);
}

void BM_SortAlreadySorted(benchmark::State &state)
{
    sort_benchmark(state, true);
}

BENCHMARK(BM_DisplayProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayPrintfPerCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayFwriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortAlreadySorted)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    // Full buffering, as the program has when its output goes to a file or
    // a pipe, whatever standard output is at start.
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
