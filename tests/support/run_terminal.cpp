// The runner's pseudo-terminal: a terminal in raw mode for a child's
// standard output, whose master the runner reads.
#include "run_units.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace run_units {

Terminal open_terminal()
{
    Terminal terminal;
    terminal.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    termios mode = {};
    if (terminal.master < 0 || grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0 ||
        ptsname_r(terminal.master, name, sizeof name) != 0 ||
        (terminal.child_side = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0 ||
        tcgetattr(terminal.child_side, &mode) != 0) {
        throw std::runtime_error(std::string("run_program: pseudo-terminal: ") +
                                 std::strerror(errno));
    }
    cfmakeraw(&mode);
    tcsetattr(terminal.child_side, TCSANOW, &mode);
    return terminal;
}

}  // namespace run_units
