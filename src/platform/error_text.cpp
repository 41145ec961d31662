#include "platform/error_text.h"

#include <cerrno>
#include <cstring>

namespace Orv::Platform {

int last_error()
{
    return errno;
}

bool error_text(int code, std::string &text)
{
    // strerror_r invents "Unknown error N" for codes it does not know; only
    // the description table tells a real message from that.
    if (!strerrordesc_np(code))
        return false;
    char buf[1024];
    text = strerror_r(code, buf, sizeof buf);
    return true;
}

} // namespace Orv::Platform
