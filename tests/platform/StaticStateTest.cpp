#include <gtest/gtest.h>

#include "platform/StaticState.h"

namespace {

int counter = 0;
[[maybe_unused]] const bool registered = engine::registerStaticReset([] { counter = 0; });

}  // namespace

// State registered where it lives is put back by the one reset, every time it is called.
TEST(StaticState, OneResetPutsBackEveryRegisteredState) {
    counter = 7;
    engine::resetStatics();
    EXPECT_EQ(counter, 0);
    counter = 3;
    engine::resetStatics();
    EXPECT_EQ(counter, 0);
}
