#pragma once
// The keyboard of a window: its key messages as button changes under engine
// key codes (input/keys.h), its typed characters, and key names in the
// terms of the keyboard's layout.
//
// Listens to the window's signal_input_event from construction; being
// trackable, it is disconnected when it goes first. The window must outlive
// it. A held key repeats its characters but presses once. Keys without an
// engine code are all button KEY_NONE, named "None". Main thread only.

#include "graphics/window.h"
#include "input/device.h"

#include <sigc++/trackable.h>

#include <string>

namespace Orv::Platform {
class X11Connection;
}

namespace Orv::Input {

class Keyboard: public Device, public sigc::trackable {
public:
    // Named "Keyboard", with 256 released buttons, one per key code.
    explicit Keyboard(Graphics::Window &window);

    // "None" for KEY_NONE; the name of the key that gives the code in the
    // current layout; "Button %d" when no key does. std::invalid_argument
    // "key_to_sys" above 255.
    std::string get_button_name(unsigned key) const override;

    // Key presses and releases become button changes, characters
    // signal_character; other messages are ignored.
    void input_event(const Graphics::Window::Event &event);

    // The character as the window delivers it (Latin-1).
    EventSignal<unsigned> signal_character;

private:
    Platform::X11Connection &connection() const;

    Graphics::Window &window;
};

} // namespace Orv::Input
