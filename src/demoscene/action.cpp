/*
 * Gives the action hierarchy its default behaviour and the interpolation that timed effects build
 * on. The base operations do nothing; InterpolationAction turns the sequencer's start, tick and
 * end calls into a progress value and its change; ColorFadeAction turns that progress into a
 * blended colour, read and written through its subclass's get_color and set_color.
 */
#include "demoscene/action.h"

namespace Orv::DemoScene {

void Action::validate() const {}

void Action::start(float, float) {}

void Action::beat(int) {}

void Action::tick(float, float) {}

void Action::end(float) {}

Action::Loader::Loader(Action &action, Demo &demo): ObjectLoader(action), demo(demo) {}

InterpolationAction::InterpolationAction(int mode): mode(mode) {}

void InterpolationAction::start(float start, float len)
{
    start_beat = start;
    length = len;
    // Reports position 0 with no change, so the effect shows its starting state before the first
    // tick.
    interpolate(0, 0);
}

namespace {

float smoothstep(float u)
{
    return u * u * (3 - 2 * u);
}

} // namespace

void InterpolationAction::tick(float t, float dt)
{
    // A zero-length segment jumps straight to the end, which also keeps the divisions below away
    // from zero.
    if (length == 0) {
        interpolate(1, 1);
        return;
    }
    const float x = (t - start_beat) / length;
    const float d = dt / length;
    if (mode == smooth) {
        const float s = smoothstep(x);
        // The delta is the change of the shaped value over this step: with x = 0.5 and d = 0.25,
        // smoothstep gives 0.5 and 0.15625, so the delta is 0.34375.
        interpolate(s, s - smoothstep(x - d));
    } else {
        interpolate(x, d);
    }
}

void InterpolationAction::end(float)
{
    interpolate(1, 0);
}

void InterpolationAction::interpolate(float, float) {}

ColorFadeAction::ColorFadeAction(const GL::Color &target): InterpolationAction(smooth), target_color(target) {}

void ColorFadeAction::start(float start_beat, float length_beats)
{
    // Read at segment start, so a fade continues from wherever earlier segments left the colour.
    start_color = get_color();
    if (start_color.a == 0) {
        start_color.r = target_color.r;
        start_color.g = target_color.g;
        start_color.b = target_color.b;
    }
    if (target_color.a == 0) {
        target_color.r = start_color.r;
        target_color.g = start_color.g;
        target_color.b = start_color.b;
    }
    // Runs after both colours are settled, because it calls interpolate(0, 0), which writes
    // start_color out.
    InterpolationAction::start(start_beat, length_beats);
}

void ColorFadeAction::interpolate(float x, float)
{
    // Each channel, alpha included, is blended linearly: x = 0.25 gives one quarter target and
    // three quarters start.
    const float y = 1 - x;
    set_color(GL::Color(target_color.r * x + start_color.r * y, target_color.g * x + start_color.g * y,
                        target_color.b * x + start_color.b * y, target_color.a * x + start_color.a * y));
}

} // namespace Orv::DemoScene
