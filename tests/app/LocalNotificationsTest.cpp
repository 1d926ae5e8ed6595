/*
 * Checks when local notifications fire, how they repeat, and how the stored schedule is cancelled,
 * escaped and replaced when damaged. Tests replace the clock with a fixed local time, so expected
 * times can be written as plain dates; one test leaves the system clock in place. Requests go in
 * through GameLogic or iosSendLocalPushMsg and are read back with scheduledNotifications, partly
 * also from the log. The fixture removes the replaced clock after each test.
 */
#include "AppTestFixture.h"

#include "app/GameLogic.h"
#include "app/LocalNotifications.h"
#include "app/shell/AppShell.h"

#include <ctime>

namespace kite::apptest {
namespace {

// A local clock time.
struct Clock {
    int year, month, day, hour, minute, second;
};

// std::tm counts years from 1900 and months from 0, so January 2024 is 124 and 0. The -1 lets
// mktime find out whether summer time applies, and the result depends on the machine's time zone,
// as does the time under test.
std::time_t localTime(const Clock& c) {
    std::tm parts{};
    parts.tm_year = c.year - 1900;
    parts.tm_mon = c.month - 1;
    parts.tm_mday = c.day;
    parts.tm_hour = c.hour;
    parts.tm_min = c.minute;
    parts.tm_sec = c.second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

class LocalNotificationsFixture : public AppFixture {
protected:
    void TearDown() override {
        // The clock is shared state; a null one brings back the system clock for later tests.
        app::setNotificationClock(nullptr);
        AppFixture::TearDown();
    }
    static void setClock(const Clock& now) {
        const std::time_t time = localTime(now);
        // The time is captured by value, since the function is called long after setClock has
        // returned.
        app::setNotificationClock([time] { return time; });
    }
};

// 2024-01-01 is a Monday (weekday 2), 2024-01-03 a Wednesday (4).
TEST_F(LocalNotificationsFixture, FireTimesAtFixedClocks) {
    // In the weekly row at 10:03:20 on the wanted Monday, the time is today at 10:05:20, keeping
    // the current seconds. At 10:05:00 sharp it is too late, and the next one is a week on, 8
    // January at 10:05:00. On Wednesday 3 January, weekday 1 means the coming Sunday, the 7th.
    const struct {
        const char* name;
        Clock now;
        // The type decides what first and second mean: weekday (1 is Sunday) and hour for type 2,
        // hour and minute for type 3, days ahead for the other types here, where second has no
        // effect, as the 99 shows.
        int type, repeatKind, first, second;
        Clock fire;
        // Follows repeatKind alone, not the type: 1 gives "daily", 2 gives "weekly", and 0 and 5
        // give "none". A weekly time with repeatKind 1 therefore repeats daily.
        const char* repeat;
    } cases[] = {
        {"weekly, same day before five past",
         {2024, 1, 1, 10, 3, 20},
         2,
         2,
         2,
         10,
         {2024, 1, 1, 10, 5, 20},
         "weekly"},
        {"weekly, at five past", {2024, 1, 1, 10, 5, 0}, 2, 2, 2, 10, {2024, 1, 8, 10, 5, 0}, "weekly"},
        {"weekly, hour passed", {2024, 1, 1, 11, 0, 0}, 2, 0, 2, 10, {2024, 1, 8, 10, 5, 0}, "none"},
        {"weekly, later today", {2024, 1, 1, 8, 30, 0}, 2, 2, 2, 10, {2024, 1, 1, 10, 5, 0}, "weekly"},
        {"weekly, weekday behind", {2024, 1, 3, 9, 0, 0}, 2, 2, 1, 20, {2024, 1, 7, 20, 5, 0}, "weekly"},
        {"weekly, weekday ahead", {2024, 1, 1, 9, 0, 0}, 2, 1, 7, 8, {2024, 1, 6, 8, 5, 0}, "daily"},
        {"daily, later today", {2024, 1, 3, 6, 0, 0}, 3, 1, 7, 5, {2024, 1, 3, 7, 5, 0}, "daily"},
        // The next 07:05:00, never one already past.
        {"daily, passed today", {2024, 1, 3, 8, 0, 0}, 3, 0, 7, 5, {2024, 1, 4, 7, 5, 0}, "none"},
        {"daily, this very second", {2024, 1, 3, 7, 5, 0}, 3, 1, 7, 5, {2024, 1, 4, 7, 5, 0}, "daily"},
        {"daily, over the month's end",
         {2024, 1, 31, 23, 59, 30},
         3,
         1,
         0,
         0,
         {2024, 2, 1, 0, 0, 0},
         "daily"},
        {"days ahead", {2024, 1, 3, 9, 10, 11}, 1, 0, 2, 99, {2024, 1, 5, 9, 10, 11}, "none"},
        {"another type, 0 days", {2024, 1, 3, 9, 10, 11}, 7, 5, 0, 0, {2024, 1, 3, 9, 10, 11}, "none"},
    };
    app::GameLogic* logic = new app::GameLogic();
    // The schedule isn't emptied between cases, so it must grow by exactly one each time, with the
    // newest at the back.
    size_t count = 0;
    for (const auto& c : cases) {
        setClock(c.now);
        clearLog();
        // The case name is also the message text, which ties log lines and stored notes to their
        // case.
        logic->sendLocalPushMsg(c.type, c.name, c.repeatKind, c.first, c.second);
        const std::time_t fire = localTime(c.fire);
        EXPECT_TRUE(hasLine("sendLocalPushMsg=" + std::to_string(c.type) + "||" +
                            std::to_string(c.repeatKind) + "||" + std::to_string(c.first) + "||" +
                            std::to_string(c.second) + "=" + c.name))
            << c.name;
        EXPECT_TRUE(hasLine("ios-sendLocalPushMsg")) << c.name;
        EXPECT_TRUE(hasLine("[notification] " + app::localTimeText(fire) + " | " + c.repeat + " | " + c.name))
            << c.name << ": " << (logLines().empty() ? "" : logLines().back());
        const std::vector<app::LocalNotification> notes = app::scheduledNotifications();
        // Has to stop the test on failure, because back() on an empty list is undefined.
        ASSERT_EQ(notes.size(), ++count) << c.name;
        EXPECT_EQ(notes.back().fireTime, static_cast<int64_t>(fire)) << c.name;
        EXPECT_EQ(notes.back().repeat, c.repeat) << c.name;
        EXPECT_EQ(notes.back().text, c.name);
        EXPECT_EQ(notes.back().badge, 1);
        EXPECT_EQ(notes.back().sound, "default");
        EXPECT_EQ(notes.back().action, "确定");
    }
    logic->release();
    EXPECT_EQ(app::localTimeText(localTime({2024, 1, 1, 10, 5, 20})), "2024-01-01 10:05:20");
}

TEST_F(LocalNotificationsFixture, TypeZeroCancelsEveryOneAndNoClockTimeSchedulesNothing) {
    setClock({2024, 1, 3, 9, 0, 0});
    app::iosSendLocalPushMsg(1, "a", 0, 1, 0);
    app::iosSendLocalPushMsg(3, "b", 1, 7, 5);
    ASSERT_EQ(app::scheduledNotifications().size(), 2u);
    // Kept in the data root: a later run sees them.
    EXPECT_EQ(app::localNotificationsPath(),
              platform::folders().dataRoot + "Library/LocalNotifications.plist");

    // Only the type matters for cancelling; the text and the other numbers are arbitrary. The file
    // stays, holding an empty schedule.
    app::iosSendLocalPushMsg(0, "whatever", 2, 5, 9);
    EXPECT_TRUE(app::scheduledNotifications().empty());
    EXPECT_TRUE(std::filesystem::exists(app::localNotificationsPath()));

    // Hours run from 0 to 23 and minutes from 0 to 59; the rows step just over and below these
    // limits. The call is still logged once, though nothing is scheduled.
    const struct { int hour, minute; } notClockTimes[] = {{24, 0}, {-1, 30}, {7, 60}, {7, -5}};
    for (const auto& t : notClockTimes) {
        clearLog();
        app::iosSendLocalPushMsg(3, "c", 1, t.hour, t.minute);
        EXPECT_TRUE(app::scheduledNotifications().empty()) << t.hour << ":" << t.minute;
        EXPECT_EQ(countLine("ios-sendLocalPushMsg"), 1);
    }

    // Texts that need escaping in the file come back as they were.
    const std::string text = "<b>&amp; \"quoted\" 通知</b>";
    // Zero days ahead is allowed and stores a time equal to the clock's.
    app::iosSendLocalPushMsg(1, text, 0, 0, 0);
    ASSERT_EQ(app::scheduledNotifications().size(), 1u);
    EXPECT_EQ(app::scheduledNotifications()[0].text, text);

    // The launch clears what an earlier run left.
    app::shell::finishLaunching();
    EXPECT_TRUE(app::scheduledNotifications().empty());
}

TEST_F(LocalNotificationsFixture, DamagedScheduleIsReplaced) {
    // The XML breaks off inside the array. Reading it gives an empty schedule instead of an error,
    // and the next request writes a usable file.
    writeFile(app::localNotificationsPath(), "<plist><dict><key>notifications</key><array>");
    EXPECT_TRUE(app::scheduledNotifications().empty());
    app::iosSendLocalPushMsg(1, "after", 0, 1, 0);
    ASSERT_EQ(app::scheduledNotifications().size(), 1u);
    EXPECT_EQ(app::scheduledNotifications()[0].text, "after");
}

TEST_F(LocalNotificationsFixture, WithoutAClockTheSystemClockCounts) {
    // The call reads the clock somewhere between these two readings, so one day ahead must lie
    // between both plus 86400 seconds.
    const std::time_t before = std::time(nullptr);
    app::iosSendLocalPushMsg(1, "now", 0, 1, 0);
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(app::scheduledNotifications().size(), 1u);
    const int64_t fire = app::scheduledNotifications()[0].fireTime;
    EXPECT_GE(fire, before + 86400);
    EXPECT_LE(fire, after + 86400);
}

} // namespace
} // namespace kite::apptest
