// Fuzz target, by the first byte modulo 3: read_cell along one row line
// (0), read_rows over the lines of the rest (1), or read_cell over the
// cell that printf writes for fields drawn from the rest (2). The cells of
// a line are read one after another while they read, each moving on
// within the line; rows read into towers that hold no more disks than
// there are rows; a printed cell of a node reads back as its fields when
// its tag fits.
#include "fuzz_checks.h"
#include "hanoi_text.h"
#include "printf_fields.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view text = as_text(data + 1, size - 1);
    if (data[0] % 3 == 2) {
        const PrintedFields fields = fields_of(text);
        const std::string cell = printed_cell(fields);
        const bool fits = fields.self != 0 && fields.tag.size() <= kTagSize;
        std::size_t at = 0;
        ShownDisk disk;
        std::string why;
        const CellKind kind = read_cell(cell, at, disk, why);
        require((kind == CellKind::node) == fits, "a cell that printf writes reads when it fits");
        if (fits) {
            require(at == cell.size() && disk.address == fields.self && disk.data == fields.data &&
                        disk.tag == fields.tag,
                    "a cell that printf writes reads as its fields");
        }
        return 0;
    }
    if (data[0] % 3 == 0) {
        std::size_t at = 0;
        ShownDisk disk;
        std::string why;
        for (;;) {
            const std::size_t before = at;
            const CellKind kind = read_cell(text, at, disk, why);
            if (kind == CellKind::none) {
                require(at == before, "a cell that does not read leaves its place");
                require(!why.empty(), "a cell that does not read says why");
                break;
            }
            require(at > before && at <= text.size(), "a cell moves on within its line");
            if (kind == CellKind::node) {
                require(disk.address != 0 && disk.tag.size() <= 10, "a node cell is a node's");
            }
        }
        return 0;
    }
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        rows.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    ShownTowers towers;
    ReadError error;
    if (read_rows(rows, 1, towers, error)) {
        for (const ShownTower &tower : towers) {
            require(tower.size() <= rows.size(), "a tower holds a disk a row");
        }
    } else {
        check_refusal(error, static_cast<long long>(rows.size()));
    }
    return 0;
}
