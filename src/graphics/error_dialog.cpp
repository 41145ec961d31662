#include "graphics/error_dialog.h"

#include "core/type_name.h"
#include "io/console.h"
#include "io/print.h"
#include "platform/terminal.h"
#include "platform/x11_message_box.h"
#include "strings/format.h"

#include <termios.h>

#include <typeinfo>

namespace Orv::Graphics {

namespace {

bool user_at_terminal()
{
    termios mode;
    return Platform::terminal_mode_get(Platform::standard_descriptor(0), mode) == 0;
}

} // namespace

ErrorDialog::ErrorDialog(const std::string &display_name): display_name(display_name) {}

bool ErrorDialog::report_uncaught_exception(const std::exception &e)
{
    const std::string text = format("%s:\n%s", Debug::type_name(typeid(e)), e.what());
    // Nobody could dismiss a box in a run without a terminal: it would hang.
    if (!user_at_terminal() || !Platform::show_message_box(display_name, "Uncaught exception", text)) {
        try {
            IO::print(IO::cerr, "%s\n", text);
        } catch (const std::exception &) {
            // With the error console gone too there is nowhere left to say it.
        }
    }
    return true;
}

} // namespace Orv::Graphics
