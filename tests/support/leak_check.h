#pragma once
// A leak check in the middle of a test, as a fuzzer runs one between two
// inputs: true when LeakSanitizer finds every heap block reachable (it
// prints what it does not), and always true in builds without it.

#if defined(__SANITIZE_ADDRESS__)
#define ORV_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ORV_TEST_LSAN 1
#endif
#endif
#ifdef ORV_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace Orv::Testing {

inline bool no_leak_now()
{
#ifdef ORV_TEST_LSAN
    return __lsan_do_recoverable_leak_check() == 0;
#else
    return true;
#endif
}

} // namespace Orv::Testing
