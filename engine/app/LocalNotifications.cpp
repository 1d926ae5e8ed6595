/*
 * Works out when a requested notification is due and records it in the schedule file, which is
 * read and rewritten whole for each addition. A request of type 0 empties the list; other types go
 * through notificationFireTime, are appended to what the file already holds, and are logged once
 * the write has succeeded. The present moment comes from a replaceable clock, while calendar parts
 * and printed times follow the local time zone. Entries stay in the list until a cancel, past ones
 * included.
 */
#include "app/LocalNotifications.h"

#include "app/DeviceServices.h"
#include "base/FileIO.h"
#include "base/Folders.h"
#include "base/KeepAside.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Value.h"

#include <cstdlib>
#include <utility>

namespace kite::app {

namespace {

constexpr int kWeekdayUnit = 512;
constexpr int kDayUnit = 16;

// Handed out by reference so that setNotificationClock can replace it in place. An empty function
// is the normal state and makes nowTime use the system clock.
NotificationClock& clockInForce() {
    static NotificationClock clock;
    return clock;
}

std::time_t nowTime() {
    const NotificationClock& clock = clockInForce();
    return clock ? clock() : std::time(nullptr);
}

std::tm localParts(std::time_t time) {
    std::tm parts{};
    localtime_r(&time, &parts);
    return parts;
}

// Kind 2 gives "weekly", 1 gives "daily" and any other number "none".
const char* repeatName(int repeatKind) {
    // The calendar units of a repeat: weekday 512, day 16, none 0.
    const int unit = repeatKind == 2 ? kWeekdayUnit : repeatKind == 1 ? kDayUnit : 0;
    return unit == kWeekdayUnit ? "weekly" : unit == kDayUnit ? "daily" : "none";
}

Value toValue(const LocalNotification& note) {
    ValueMap map;
    // As text: the reader keeps 32 bits of an integer.
    map["fireTime"] = Value(std::to_string(note.fireTime));
    // Written for people reading the file; scheduledNotifications takes the time from fireTime
    // alone.
    map["fireDate"] = Value(localTimeText(static_cast<std::time_t>(note.fireTime)));
    map["repeat"] = Value(note.repeat);
    map["text"] = Value(note.text);
    map["badge"] = Value(note.badge);
    map["sound"] = Value(note.sound);
    map["action"] = Value(note.action);
    return Value(std::move(map));
}

// A missing key and a value of another type both give an empty text, so one odd field does not
// stop the rest of the entry from being read.
std::string stringOf(const ValueMap& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() || found->second.getType() != Value::Type::STRING ? ""
                                                                                : found->second.asString();
}

bool writeSchedule(const std::vector<LocalNotification>& notes) {
    ValueVector list;
    for (const LocalNotification& note : notes) list.push_back(toValue(note));
    ValueMap root;
    root["notifications"] = Value(std::move(list));
    // The result is 0 on success, otherwise the error number that goes into the log line.
    const int failure =
        platform::writeFileAtomically(localNotificationsPath(), plist::serialize(Value(root)));
    if (failure != 0)
        log("local notifications: cannot write %s (errno %d)", localNotificationsPath().c_str(), failure);
    return failure == 0;
}

// The schedule file's dictionary; false when there is none. One that cannot be read or parsed
// is kept aside, never written over.
bool readSchedule(Value* root) {
    std::optional<ValueMap> schedule =
        platform::readStoreDictionary(localNotificationsPath(), "local notifications");
    if (!schedule) return false;
    *root = Value(std::move(*schedule));
    return true;
}

} // namespace

void setNotificationClock(NotificationClock clock) {
    clockInForce() = std::move(clock);
}

// Only type 3 checks its numbers and can return none. The other types add an offset to `now`, so
// the seconds of `now` carry over into the result.
std::optional<std::time_t> notificationFireTime(int type, int first, int second, std::time_t now) {
    const std::tm parts = localParts(now);
    if (type == 3) {
        if (first < 0 || first > 23 || second < 0 || second > 59) return std::nullopt;
        // Today at hh:mm:00, or tomorrow when that is not ahead.
        std::tm fire = parts;
        fire.tm_hour = first;
        fire.tm_min = second;
        fire.tm_sec = 0;
        // -1 lets mktime decide whether daylight saving applies on that date, instead of reusing
        // the flag that held at `now`.
        fire.tm_isdst = -1;
        std::time_t time = std::mktime(&fire);
        // A time equal to `now` counts as past: 08:30 asked at exactly 08:30:00 gives tomorrow.
        if (time <= now) {
            fire = parts;
            // Starts again from the untouched parts, since mktime has normalised the first copy. A
            // day past the month's end is carried over by mktime, so January 32 becomes February
            // 1.
            fire.tm_mday += 1;
            fire.tm_hour = first;
            fire.tm_min = second;
            fire.tm_sec = 0;
            fire.tm_isdst = -1;
            time = std::mktime(&fire);
        }
        return time;
    }
    if (type == 2) {
        // tm_wday counts from 0 for Sunday and `first` from 1, hence the + 1. On Wednesday at
        // 10:20:30, a request for Friday (6) at hour 9 gives dd 2, dh -1 and dm -15, which lands
        // on Friday 09:05:30.
        const int dd = first - (parts.tm_wday + 1);
        const int dh = second - parts.tm_hour;
        const int dm = 5 - parts.tm_min;
        int days = dd;
        // A weekday already behind in this week moves to the next: Sunday (1) asked on Wednesday
        // (4) gives -3, so 4 days.
        if (dd < 0) days = dd + 7;
        // When today is the weekday asked for, the hour decides first and then the minute. Within
        // the same hour the request still fits today up to minute 4; from minute 5 on, dm is below
        // 1 and it waits 7 days.
        if (dd == 0) days = dh < 0 ? 7 : dh > 0 ? 0 : (dm < 1 ? 7 : 0);
        return now + static_cast<std::time_t>(days) * 86400 + static_cast<std::time_t>(dh) * 3600 + dm * 60;
    }
    // The same time of day `first` days on; `second` plays no part here.
    return now + static_cast<std::time_t>(first) * 86400;
}

std::string localTimeText(std::time_t time) {
    const std::tm parts = localParts(time);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::string localNotificationsPath() {
    return platform::folders().dataRoot + "Library/LocalNotifications.plist";
}

std::vector<LocalNotification> scheduledNotifications() {
    std::vector<LocalNotification> notes;
    Value root;
    if (!readSchedule(&root)) return notes;
    const ValueMap& map = root.asValueMap();
    const auto list = map.find("notifications");
    // A root without a list under this key reads as an empty schedule, and entries that are not
    // dictionaries are skipped below.
    if (list == map.end() || list->second.getType() != Value::Type::VECTOR) return notes;
    for (const Value& entry : list->second.asValueVector()) {
        if (entry.getType() != Value::Type::MAP) continue;
        const ValueMap& fields = entry.asValueMap();
        LocalNotification note;
        note.fireTime = std::strtoll(stringOf(fields, "fireTime").c_str(), nullptr, 10);
        note.repeat = stringOf(fields, "repeat");
        note.text = stringOf(fields, "text");
        const auto badge = fields.find("badge");
        // An entry without a badge reads as 0, not as the struct's default of 1.
        note.badge = badge == fields.end() ? 0 : badge->second.asInt();
        note.sound = stringOf(fields, "sound");
        note.action = stringOf(fields, "action");
        notes.push_back(std::move(note));
    }
    return notes;
}

void cancelLocalNotifications() {
    Value ignored;
    // Writes an empty list only over a schedule that could be read, so a cancel with nothing
    // scheduled creates no file.
    if (readSchedule(&ignored)) writeSchedule({});
}

void iosSendLocalPushMsg(int type, const std::string& text, int repeatKind, int first, int second) {
    log("ios-sendLocalPushMsg");
    if (type == 0) {
        cancelLocalNotifications();
        return;
    }
    const std::optional<std::time_t> fire = notificationFireTime(type, first, second, nowTime());
    if (!fire) {
        log("ios-sendLocalPushMsg: %02d:%02d is no clock time", first, second);
        return;
    }
    LocalNotification note;
    note.fireTime = *fire;
    note.repeat = repeatName(repeatKind);
    note.text = text;
    // The bundle's localised text of the key; no table here, so the key itself.
    note.action = "确定";
    // Adds to the existing entries without comparing them, so asking twice for the same
    // notification stores it twice. If the old file could not be read, the list starts again with
    // this one.
    std::vector<LocalNotification> notes = scheduledNotifications();
    notes.push_back(note);
    if (!writeSchedule(notes)) return;
    log("[notification] %s | %s | %s", localTimeText(*fire).c_str(), note.repeat.c_str(), text.c_str());
}

} // namespace kite::app
