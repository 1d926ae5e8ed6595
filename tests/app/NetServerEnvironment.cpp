#include "support/TestServer.h"

namespace {
// The network side's app tests talk to the one test server; fixtures start it when needed.
const auto* const s_appTestServer = kite::test::TestServer::registerEnvironment();
} // namespace
