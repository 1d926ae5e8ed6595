#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kite::app {

// Local notifications on Linux: the app's schedule, kept in one file under the data root
// (an XML property list, replaced atomically). Nothing fires outside the app; each scheduled
// notification is logged as "[notification] <fire local time> | <repeat> | <text>".
// Main thread only.
struct LocalNotification {
    // Seconds since the epoch.
    int64_t fireTime = 0;
    // "none", "daily" or "weekly".
    std::string repeat = "none";
    std::string text;
    int badge = 1;
    std::string sound = "default";
    std::string action;
};

// The clock that schedules read; null gives back the system clock.
using NotificationClock = std::function<std::time_t()>;
void setNotificationClock(NotificationClock clock);

// The fire time of a notification of this type asked at `now`: 3 the next hh:mm:00 of the
// local clock (first hour, second minute; none when it is not a clock time), 2 the weekday
// `first` (1 Sunday to 7 Saturday) at five past the hour `second`, others `first` days on.
std::optional<std::time_t> notificationFireTime(int type, int first, int second, std::time_t now);

// "<YYYY-MM-DD HH:MM:SS>" in local time.
std::string localTimeText(std::time_t time);

std::vector<LocalNotification> scheduledNotifications();
void cancelLocalNotifications();
std::string localNotificationsPath();

} // namespace kite::app
