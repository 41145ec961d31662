// Animation files as they come: loaded with a collection holding two key
// frames, a posed one and an armature to name, and where they load, walked
// by an iterator. A data error, or finish refusing three control key frames
// in a row, is the expected end of bad input.

#include "invariant.h"

#include "datafile/data_errors.h"
#include "gl/scene/animation.h"
#include "gl/scene/animation_event_observer.h"
#include "io/memory.h"

// The collection of the animation tests.
#include "../tests/scene/scene_items.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

struct Items: Orv::Testing::SceneItems {
    Items()
    {
        add_text<Orv::GL::Armature>("body.arma", "link \"root\" { }; link \"arm\" { parent \"root\"; base 0 1 0; };");
        add_text<Orv::GL::KeyFrame>("a.kframe", "position 1 2 3; uniforms { uniform \"tint\" 1 0 0; };");
        add_text<Orv::GL::KeyFrame>("b.kframe", "rotation 90 0 0 1; scaling 2; uniforms { uniform \"tint\" 0 1 0; };");
        add_text<Orv::GL::KeyFrame>("posed.kframe", "pose { armature \"body.arma\"; link \"arm\" { rotation 1 0 0 1; }; };");
    }
};

class Counter: public Orv::GL::AnimationEventObserver {
public:
    void animation_event(Orv::GL::Placeable *, const std::string &, const Orv::Variant &) override { ++count; }

    std::size_t count = 0;
};

// Steps that cross key frames, wrap a loop and jump far past the end.
void walk(const Orv::GL::Animation &animation)
{
    using Orv::Time::TimeDelta;
    const TimeDelta duration = animation.get_duration();
    const TimeDelta steps[] = {TimeDelta(), TimeDelta(1), duration / 3, duration, TimeDelta(std::int64_t(1) << 40)};
    Orv::GL::Animation::Iterator it(animation);
    Counter events;
    for (const TimeDelta &step: steps) {
        it += step;
        it.get_matrix();
        for (unsigned i = 0; i < animation.get_n_uniforms(); ++i)
            it.get_uniform(i);
        it.dispatch_events(events);
        const TimeDelta elapsed = it.get_elapsed();
        if (elapsed < TimeDelta() || elapsed > duration)
            OrvFuzz::broken("elapsed time outside the animation");
        if (animation.is_looping() && duration > TimeDelta() && elapsed == duration)
            OrvFuzz::broken("a loop at its end");
    }
    if (events.count > animation.get_events().size())
        OrvFuzz::broken("an event reported twice");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Items items;
    Orv::IO::Memory stream(reinterpret_cast<const char *>(data), static_cast<unsigned>(size));
    Orv::DataFile::Parser parser(stream, "fuzz");
    Orv::GL::Animation animation;
    try {
        Orv::GL::Animation::Loader loader(animation, items);
        loader.load(parser);
    } catch (const Orv::DataFile::data_error &) {
        return 0;
    } catch (const std::logic_error &error) {
        if (std::string(error.what()) != "too many control keyframes")
            throw;
        return 0;
    }
    walk(animation);
    return 0;
}
