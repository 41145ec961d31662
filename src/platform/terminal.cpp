#include "platform/terminal.h"

#include <unistd.h>

namespace Orv::Platform {

bool stdin_is_terminal()
{
    return isatty(STDIN_FILENO) == 1;
}

} // namespace Orv::Platform
