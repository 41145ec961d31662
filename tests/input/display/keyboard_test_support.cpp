#include "keyboard_test_support.h"

#include "x_probe.h"

#include <algorithm>
#include <memory>

namespace OrvTest {

namespace {

// Xvfb resets itself when its last client leaves, and refuses connections
// while it does: a connection held for the whole program keeps the next
// test's display from racing the reset.
class HeldConnection: public ::testing::Environment {
    void SetUp() override { probe = std::make_unique<XProbe>(); }
    void TearDown() override { probe.reset(); }
    std::unique_ptr<XProbe> probe;
};

[[maybe_unused]] ::testing::Environment *const held_connection =
    ::testing::AddGlobalTestEnvironment(new HeldConnection);

} // namespace

KeyRecorder::KeyRecorder(Orv::Input::Keyboard &keyboard)
{
    keyboard.signal_button_press.connect([this](unsigned key) { return add("press " + std::to_string(key)); });
    keyboard.signal_button_release.connect([this](unsigned key) { return add("release " + std::to_string(key)); });
    keyboard.signal_character.connect([this](unsigned c) { return add("char " + std::to_string(c)); });
}

bool KeyRecorder::add(const std::string &what)
{
    events.push_back(what);
    return false;
}

std::size_t KeyRecorder::count(const std::string &what) const
{
    return std::count(events.begin(), events.end(), what);
}

void KeyboardOnWindow::SetUp()
{
    bool focused = false;
    sigc::connection c = window.signal_got_focus.connect([&focused] { focused = true; });
    window.show();
    const bool got_focus = pump_until(display, [&] { return focused; });
    c.disconnect();
    ASSERT_TRUE(got_focus);
}

} // namespace OrvTest
