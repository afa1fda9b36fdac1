// The whole group runs after pf::startUp, as a program does: the complex
// module's rings come from its start-up step.
#include <gtest/gtest.h>

#include <textmodes/modules/complex/complex.h>
#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/platform/runtime/runtime.h>

namespace {

struct StartedUp : ::testing::Environment {
    void SetUp() override {
        static char name[] = "test_layer";
        static char* argv[] = {name, nullptr};
        pf::startUp(1, argv);
    }
};
[[maybe_unused]] const auto* const kStartedUp = ::testing::AddGlobalTestEnvironment(new StartedUp);

}  // namespace
