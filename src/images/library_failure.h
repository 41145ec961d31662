#pragma once
// What a C decoding library's error exit leaves behind for its loader, to be
// thrown once control is back in the loader's own frame: the library's
// message, or an exception that a callback caught so that it would not
// cross the library's frames.
//
// Everything the error exit calls is noexcept and allocates nothing.

#include "images/exceptions.h"

#include <cstddef>
#include <cstring>
#include <exception>

namespace Orv::Graphics {

class LibraryFailure {
public:
    // Room for the longest message of either library.
    static constexpr std::size_t message_size = 256;

    void set_message(const char *text) noexcept
    {
        std::strncpy(message, text, message_size - 1);
    }
    // A buffer of message_size characters for a library that writes its
    // message itself.
    char *message_buffer() noexcept { return message; }
    const char *get_message() const noexcept { return message; }

    // Runs f and tells whether it returned. What it throws is kept for
    // raise; the caller then leaves through the library's error exit, outside
    // the handler, so that no exception unwinds the library's frames.
    template<class F>
    bool run(F f) noexcept
    {
        try {
            f();
            return true;
        } catch (...) {
            pending = std::current_exception();
            return false;
        }
    }

    // Throws the kept exception, else bad_image_data with the message.
    [[noreturn]] void raise() const
    {
        if (pending)
            std::rethrow_exception(pending);
        throw bad_image_data(message);
    }

private:
    char message[message_size] = {};
    std::exception_ptr pending;
};

} // namespace Orv::Graphics
