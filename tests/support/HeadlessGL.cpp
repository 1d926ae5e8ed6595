#include "support/HeadlessGL.h"

namespace {

// Registered before main runs; gtest owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new kite::test::HeadlessGL());

} // namespace
