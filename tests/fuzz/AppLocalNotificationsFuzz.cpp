// The local notifications file as the app reads it: the schedule listed, one notification
// scheduled on top (the file rewritten), listed again, then all cancelled.
#include "FuzzApp.h"

#include "app/DeviceServices.h"
#include "app/LocalNotifications.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kite::fuzz::freshAppRoot("localnotifications");
    if (!kite::fuzz::writeAppFile(kite::app::localNotificationsPath(), data, size)) return 0;
    const std::vector<kite::app::LocalNotification> before = kite::app::scheduledNotifications();
    kite::app::iosSendLocalPushMsg(1, "fuzz", 0, 1, 0);
    const std::vector<kite::app::LocalNotification> after = kite::app::scheduledNotifications();
    if (after.size() != before.size() + 1) __builtin_trap();
    kite::app::cancelLocalNotifications();
    if (!kite::app::scheduledNotifications().empty()) __builtin_trap();
    return 0;
}
