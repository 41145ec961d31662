/*
 * Checks, over a table of GlxContextRequest values, whether GlxContext uses an attribute list for
 * the request and which list it builds.
 */
#include "platform/glx_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Orv::Platform::GlxContext;
using Orv::Platform::GlxContextRequest;

TEST(GlxAttributes, ListsFollowTheRequest)
{
    // Each case holds the forward-compatible flag, the core flag, the requested major and minor,
    // the expected uses_attributes result and the expected list.
    struct Case { bool forward, core; unsigned major, minor; bool uses; std::vector<int> list; };
    // The lists keep a fixed order: the forward-compatibility pair, then the core pair, then the
    // major and minor pairs when major is nonzero, then a closing 0. uses_attributes is false for
    // a core profile alone, although its pair is still listed.
    const Case cases[] = {
        {false, true, 3, 2, true, {0x9126, 0x1, 0x2091, 3, 0x2092, 2, 0}},
        {true, false, 0, 0, true, {0x2094, 0x2, 0}},
        {true, true, 0, 0, true, {0x2094, 0x2, 0x9126, 0x1, 0}},
        {true, true, 4, 5, true, {0x2094, 0x2, 0x9126, 0x1, 0x2091, 4, 0x2092, 5, 0}},
        {false, false, 2, 1, true, {0x2091, 2, 0x2092, 1, 0}},
        {false, true, 0, 0, false, {0x9126, 0x1, 0}},
        {false, false, 0, 0, false, {0}},
    };
    for (const Case &c: cases) {
        GlxContextRequest request;
        request.forward_compatible = c.forward;
        request.core_profile = c.core;
        request.major = c.major;
        request.minor = c.minor;
        EXPECT_EQ(GlxContext::uses_attributes(request), c.uses) << c.major << "." << c.minor;
        EXPECT_EQ(GlxContext::attributes(request), c.list) << c.major << "." << c.minor;
    }
}

} // namespace
