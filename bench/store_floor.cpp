// The store floor: writes as many bytes as it is told to standard output,
// storing every byte once (a memset of each piece) before it writes the
// piece, 1 MiB a write, 16 KiB to a pipe or a socket. No program that
// makes its bytes can do with less.
//
// usage: store_floor <bytes>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        return 2;
    }
    unsigned long long left = std::strtoull(argv[1], nullptr, 10);
    struct stat status {};
    const bool stream =
        fstat(STDOUT_FILENO, &status) != 0 || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
    const std::size_t piece = stream ? std::size_t{16} << 10 : std::size_t{1} << 20;
    void *space = mmap(nullptr, piece, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (space == MAP_FAILED) {
        return 1;
    }
    auto *bytes = static_cast<char *>(space);
    for (int fill = 'a'; left > 0; fill = fill == 'z' ? 'a' : fill + 1) {
        const std::size_t size = left < piece ? static_cast<std::size_t>(left) : piece;
        std::memset(bytes, fill, size);
        for (std::size_t done = 0; done < size;) {
            const ssize_t written = write(STDOUT_FILENO, bytes + done, size - done);
            if (written < 0) {
                return 1;
            }
            done += static_cast<std::size_t>(written);
        }
        left -= size;
    }
    return 0;
}
