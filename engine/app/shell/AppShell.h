#pragma once

#include <string>

namespace kite::app::shell {

// What the platform's application object does around the engine delegate. Main thread only.

// The steps after the engine's launch, before the first frame: the WeChat client's
// registration (the profile's wechat-app-id), the icon badge cleared, the scheduled local
// notifications cancelled.
void finishLaunching();

// The life cycle, as the window reports it (focus out and in, hidden and shown) or as a test
// injects it.
void willResignActive();
void didBecomeActive();
void didEnterBackground();
// Ends with the Heepay client's foreground hook.
void willEnterForeground();
// Routes the platform view's life-cycle reports to the four above.
void installLifecycleHooks();

// An address handed to the app: accepted when its host equals the device profile's url-host
// (empty accepts none); then its query, percent escapes decoded, becomes Global's mOpenUrlData.
// Always true, as the platform expects.
bool openUrl(const std::string& url);

// The icon badge number.
int badgeNumber();
void setBadgeNumber(int number);

} // namespace kite::app::shell
