#pragma once
// A modal message for the user: the text in a window of its own with an OK
// button.

#include <string>

namespace Orv::Platform {

// Shows text (lines separated by '\n') under title on the display of that
// name (empty: DISPLAY) and waits until the user dismisses it with the
// button, Enter, Escape, Space or the window's close button. Opens its own
// connection, so it works whatever state the program's connection is in.
// False, at once, when the display cannot be opened.
bool show_message_box(const std::string &display_name, const std::string &title, const std::string &text);

} // namespace Orv::Platform
