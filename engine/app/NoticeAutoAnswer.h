#pragma once

namespace kite::app {

class NoticeLayer;

// Who answers the launcher's notices when nobody is there to tap them.
enum class AutoAnswer { kOk, kCancel, kNone };

// Whether the app runs without a window; the runner says so. Headless until told otherwise.
void setHeadlessRun(bool headless);
bool isHeadlessRun();
// The device profile's auto-answer; empty gives ok headless and none in a window.
AutoAnswer autoAnswerMode();

// Seconds between a notice showing and its automatic tap.
inline constexpr float kAutoAnswerDelay = 0.5f;
// The tag of the notice's pending tap (an action of the notice, so it goes with it).
inline constexpr int kAutoAnswerActionTag = 0x41414e53;

// Replaces the notice's pending tap with one kAutoAnswerDelay from now: ok taps OK, cancel taps
// cancel where it is shown (else OK), none taps nothing. A notice hidden meanwhile is left alone.
void scheduleAutoAnswer(NoticeLayer* notice);
// Taps one of the notice's buttons at its place on the screen, through the GL view's touch path.
// False, with a log line, without the button or the view.
bool tapNoticeButton(NoticeLayer* notice, int buttonTag);

} // namespace kite::app
