#include "graphics/error_dialog.h"

#include "core/demangle.h"
#include "platform/terminal.h"
#include "platform/x11_message_box.h"
#include "strings/format.h"

#include <cstdio>
#include <typeinfo>

namespace Orv::Graphics {

ErrorDialog::ErrorDialog(const std::string &display_name): display_name(display_name) {}

bool ErrorDialog::report_uncaught_exception(const std::exception &e)
{
    std::string type = typeid(e).name();
    if (!type.empty() && type[0] == '*')
        type.erase(0, 1);
    const std::string text = format("%s:\n%s", Debug::demangle(type), e.what());
    // Nobody could dismiss a box in a run without a terminal: it would hang.
    if (!Platform::stdin_is_terminal() || !Platform::show_message_box(display_name, "Uncaught exception", text)) {
        std::fputs((text + "\n").c_str(), stderr);
        std::fflush(stderr);
    }
    return true;
}

} // namespace Orv::Graphics
