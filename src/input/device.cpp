/*
 * Keeps a device's button and axis state and emits the press, release or motion signals only for
 * values that actually change. Names default to numbered labels.
 */
#include "input/device.h"

#include "strings/format.h"

namespace Orv::Input {

Device::Device() = default;

Device::~Device() = default;

std::string Device::get_button_name(unsigned button) const
{
    return format("Button %d", button);
}

std::string Device::get_axis_name(unsigned axis) const
{
    return format("Axis %d", axis);
}

bool Device::get_button_state(unsigned button) const
{
    // A button beyond the vector has never been set, so it reads as released.
    return button < buttons.size() && buttons[button];
}

float Device::get_axis_value(unsigned axis) const
{
    return axis < axes.size() ? axes[axis] : 0.0f;
}

void Device::set_button_state(unsigned button, bool pressed, bool emit)
{
    // Sized in std::size_t: button + 1 wraps to 0 in unsigned.
    if (button >= buttons.size())
        buttons.resize(std::size_t(button) + 1, 0);
    // When the state is unchanged no signal fires, so a repeated key-down message presses a button
    // only once.
    if (bool(buttons[button]) == pressed)
        return;
    buttons[button] = pressed;
    if (!emit)
        return;
    if (pressed)
        signal_button_press(button);
    else
        signal_button_release(button);
}

void Device::set_axis_value(unsigned axis, float value, bool emit)
{
    if (axis >= axes.size())
        axes.resize(std::size_t(axis) + 1, 0.0f);
    const float old = axes[axis];
    if (old == value)
        return;
    axes[axis] = value;
    if (emit)
        signal_axis_motion(axis, value, value - old);
}

} // namespace Orv::Input
