#pragma once

#include "platform/DeviceProfile.h"
#include "support/FrameStepper.h"
#include "support/NetworkWait.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <string>

namespace kite::test {

// A Director stepped by hand, the server's record cleared, and TLS peers verified against the
// test CA.
class NetworkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server(), nullptr);
        platform::DeviceProfile profile = platform::DeviceProfile::defaults();
        profile.caBundlePath = server()->caFile();
        platform::setDeviceProfile(profile);
        server()->resetRecord();
    }
    void TearDown() override { platform::resetDeviceProfile(); }

    static TestServer* server() { return TestServer::instance(); }
    bool waitFor(const std::function<bool()>& done, double seconds = 10.0) {
        return stepUntil(stepper, done, seconds);
    }
    // How often text occurs in the server's record.
    static int countInRecord(const std::string& text) {
        const std::string record = server()->record();
        int count = 0;
        for (size_t at = record.find(text); at != std::string::npos; at = record.find(text, at + 1)) ++count;
        return count;
    }

    FrameStepper stepper;
};

} // namespace kite::test
