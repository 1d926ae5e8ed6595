#include "support/TestServer.h"

namespace {
// Every network test talks to the one test server this environment starts.
const auto* const s_server = kite::test::TestServer::registerEnvironment();
} // namespace
