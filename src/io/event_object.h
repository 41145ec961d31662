#pragma once
// A stream that announces readiness events of its system handle.

#include "io/base.h"

#include <sigc++/signal.h>

namespace Orv::IO {

enum PollEvent: int {
    // Data can be read.
    P_INPUT = 1,
    // The other end has gone.
    P_HANGUP = 0x10,
};

class EventObject: public Base {
public:
    sigc::signal<void()> signal_data_available;
    sigc::signal<void(PollEvent)> signal_events_changed;

    virtual Handle &get_event_handle() = 0;

    // The events this stream waits for.
    void set_events(PollEvent e);
    PollEvent get_events() const { return events; }
    // Dispatches events that occurred: P_INPUT emits signal_data_available,
    // P_HANGUP signal_end_of_file, then on_event sees them.
    void event(PollEvent e);

protected:
    virtual void on_event(PollEvent) {}

private:
    PollEvent events = PollEvent(0);
};

} // namespace Orv::IO
