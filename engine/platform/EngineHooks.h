#pragma once

namespace kite {

class Event;
class PlatformViewClient;
class Scheduler;

namespace platform {

// What the device layer asks of the engine that runs above it. The engine's core fills these in;
// each answers null or does nothing while no engine runs.
struct EngineHooks {
    // The client of platform views that were given none of their own.
    PlatformViewClient* (*viewClient)() = nullptr;
    // The scheduler of timers on the main thread.
    Scheduler* (*scheduler)() = nullptr;
    // Dispatches an event to the engine's listeners.
    void (*dispatchEvent)(Event* event) = nullptr;
    // The application's background and foreground notices.
    void (*didEnterBackground)() = nullptr;
    void (*willEnterForeground)() = nullptr;
    // The window losing and regaining the focus: the app resigns and becomes active.
    void (*willResignActive)() = nullptr;
    void (*didBecomeActive)() = nullptr;
};

// The hooks in force (all null until the engine installs them).
const EngineHooks& engineHooks();
void setEngineHooks(const EngineHooks& hooks);

} // namespace platform
} // namespace kite
