// The optimising passes over prepared stages, checked on the printed text
// and by the validator.

#include "optimized.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace GlslTest;

TEST(OptimizerDump, All)
{
    for (const OptimizerFixture &fixture: optimizer_fixtures()) {
        Prepared prepared(fixture.texts, interface_passes());
        optimize(prepared.module);
        std::printf("==== %s\n%s----\n%s", fixture.name, prepared.code(VERTEX).c_str(), prepared.code(FRAGMENT).c_str());
    }
}

} // namespace
