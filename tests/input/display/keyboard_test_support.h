#pragma once
// A shown window with a keyboard on it, and what the keyboard signals, as
// text in order.

#include "graphics/display.h"
#include "graphics/window.h"
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OrvTest {

// A keyboard whose buttons the test can count and set.
struct TestKeyboard: Orv::Input::Keyboard {
    using Keyboard::Keyboard;
    using Keyboard::set_button_state;
    std::size_t button_count() const { return buttons.size(); }
};

struct KeyRecorder {
    explicit KeyRecorder(Orv::Input::Keyboard &keyboard);
    bool add(const std::string &what);
    std::size_t count(const std::string &what) const;
    std::vector<std::string> events;
};

class KeyboardOnWindow: public ::testing::Test {
protected:
    void SetUp() override;

    Orv::Graphics::Display display;
    Orv::Graphics::Window window{display, 320, 240, false};
    TestKeyboard keyboard{window};
    KeyRecorder recorded{keyboard};
};

} // namespace OrvTest
