#pragma once
// A suite fixture holding the default device and a current context, and
// waiting on what OpenAL plays in its own time.

#include "al/context.h"
#include "al/device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace OrvTest {

class WithContext: public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        device = new Orv::AL::Device;
        context = new Orv::AL::Context(*device);
    }
    static void TearDownTestSuite()
    {
        delete context;
        delete device;
    }

    static inline Orv::AL::Device *device;
    static inline Orv::AL::Context *context;
};

// Polls until done() holds; false after the timeout.
template<class F>
bool wait_until(F done, double seconds = 5)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace OrvTest
