/*
 * Keeps the awaited events and turns events that occurred into signals, data before end-of-file,
 * with on_event seeing them last.
 */
#include "io/event_object.h"

namespace Orv::IO {

void EventObject::set_events(PollEvent e)
{
    events = e;
    signal_events_changed.emit(e);
}

void EventObject::event(PollEvent e)
{
    if (e & P_INPUT)
        signal_data_available.emit();
    if (e & P_HANGUP)
        signal_end_of_file.emit();
    on_event(e);
}

} // namespace Orv::IO
