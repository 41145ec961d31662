#pragma once
// The signals of input devices. Their handlers return bool and run in
// connection order; the first that returns true has handled the event, ends
// the emission and makes it return true. Handlers that return false pass the
// event on; blocked handlers are skipped.

#include <sigc++/signal.h>

#include <optional>

namespace Orv::Input {

// Handlers are declared with an optional result, into which a handler's
// bool converts: libsigc++ keeps the last result in a value that it leaves
// uninitialised until a handler runs, and a plain bool read from it after a
// blocked first handler would be undefined.
struct UntilHandled {
    using result_type = bool;

    template<class SlotIterator>
    bool operator()(SlotIterator first, SlotIterator last) const
    {
        for (; first != last; ++first) {
            const std::optional<bool> &handled = *first;
            if (handled.value_or(false))
                return true;
        }
        return false;
    }
};

template<class... Args>
using EventSignal = typename sigc::signal<std::optional<bool>(Args...)>::template accumulated<UntilHandled>;

} // namespace Orv::Input
