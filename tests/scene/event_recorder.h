/*
 * Collects each animation event delivered to it, in arrival order, as the placeable, name and
 * value it was given, so tests can inspect them afterwards; names() returns just the names in the
 * same order.
 */
#pragma once
// An animation event observer that keeps what it was told.

#include "gl/scene/animation_event_observer.h"

#include <string>
#include <vector>

namespace Orv::Testing {

class EventRecorder: public GL::AnimationEventObserver {
public:
    struct Event {
        GL::Placeable *placeable;
        std::string name;
        Variant value;
    };

    void animation_event(GL::Placeable *placeable, const std::string &name, const Variant &value) override
    {
        events.push_back(Event{placeable, name, value});
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const Event &e: events)
            n.push_back(e.name);
        return n;
    }

    std::vector<Event> events;
};

} // namespace Orv::Testing
