#pragma once
// An input device: numbered buttons with pressed states and numbered axes
// with values, every change reported through a signal.
//
// The state vectors grow when a derived device first sets a button or axis
// beyond them and never shrink; reading beyond them gives released and 0.
// Main thread only.

#include "input/event_signal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orv::Input {

class Device {
public:
    Device();
    virtual ~Device();

    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // "Button %d" with the number.
    virtual std::string get_button_name(unsigned button) const;
    // "Axis %d" with the number.
    virtual std::string get_axis_name(unsigned axis) const;

    const std::string &get_name() const { return name; }
    bool get_button_state(unsigned button) const;
    float get_axis_value(unsigned axis) const;

    // The button number.
    EventSignal<unsigned> signal_button_press;
    EventSignal<unsigned> signal_button_release;
    // The axis number, its new value and the change from the old one.
    EventSignal<unsigned, float, float> signal_axis_motion;

protected:
    // A state equal to the stored one changes and reports nothing; emit
    // false changes it silently.
    void set_button_state(unsigned button, bool pressed, bool emit);
    // As set_button_state; a NaN never equals the stored value, so it is
    // always stored and reported.
    void set_axis_value(unsigned axis, float value, bool emit);

    std::string name;
    std::vector<std::uint8_t> buttons; // 1 pressed, 0 released
    std::vector<float> axes;
};

} // namespace Orv::Input
