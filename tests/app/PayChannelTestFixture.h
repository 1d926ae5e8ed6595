#pragma once

#include "PaylogRows.h"
#include "ServiceWorld.h"

#include "app/PayChannels.h"
#include "app/sql/SqliteManager.h"
#include "support/FrameStepper.h"

#include <functional>
#include <memory>
#include <string>

namespace kite::apptest {

// The scripts' world with main.js run, the payment log in place, the channel calls noted and a
// frame stepper that delivers the payment clients' reports.
class PayChannelFixture : public ServiceWorldFixture {
protected:
    void SetUp() override {
        ServiceWorldFixture::SetUp();
        stepper = std::make_unique<test::FrameStepper>();
        captureLog();
        auto*& manager = app::Global::getInstance()->mSqliteManager;
        manager = new app::SqliteManager();
        manager->init();
        startMain();
        takeCalls();
        clearLog();
    }
    void TearDown() override {
        ServiceWorldFixture::TearDown();
        stepper.reset();
    }

    // Changes the profile the stand-ins answer from.
    static void answers(const std::function<void(platform::DeviceProfile&)>& change) {
        platform::DeviceProfile profile = platform::deviceProfile();
        change(profile);
        platform::setDeviceProfile(profile);
    }

    // doSomeString 500: kind, info, order number, pay data, "zone_uid".
    static void paynew(int kind, const std::string& orderNo, const std::string& payData,
                       const std::string& zoneAndUser = "3_8001") {
        command(500, std::to_string(kind), "info", orderNo, payData, zoneAndUser);
    }

    // The alerts as "title|message|buttons", space-separated; cleared.
    std::string takeAlerts() {
        std::string out;
        for (const app::AlertRecord& alert : alerts)
            out += (out.empty() ? "" : " ") + alert.title + "|" + alert.message + "|" + alert.buttons;
        alerts.clear();
        return out;
    }

    // No log line holds the text.
    static bool logOmits(const std::string& text) {
        for (const std::string& line : logLines())
            if (line.find(text) != std::string::npos) return false;
        return true;
    }

    std::unique_ptr<test::FrameStepper> stepper;
    ChannelNotes notes;
};

} // namespace kite::apptest
