#pragma once

#include <string>

namespace kite {

// A top-level window on the X display, for an EGL window surface. Keeps the window system's
// types out of the engine's headers. Main thread only.
class EGLWindow {
public:
    // Window-system input, already in window pixels (origin top left).
    struct Event {
        enum class Kind {
            MOUSE_DOWN,
            MOUSE_MOVE,
            MOUSE_UP,
            TEXT,
            DELETE_BACKWARD,
            HIDDEN,
            SHOWN,
            FOCUS_OUT,
            FOCUS_IN,
            CLOSE,
            KEY_DOWN,
            KEY_UP
        };
        Kind kind = Kind::CLOSE;
        float x = 0.0f;
        float y = 0.0f;
        // UTF-8, for TEXT.
        std::string text;
        // For KEY_DOWN and KEY_UP: the arrow keys, 156 left, 157 right, 158 up, 159 down.
        int keyCode = 0;
    };

    // Opens and maps a window of width x height pixels on $DISPLAY. Null, with the reason in
    // *error, when there is no display or no window could be made.
    static EGLWindow* open(int width, int height, const std::string& title, std::string* error);
    ~EGLWindow();
    EGLWindow(const EGLWindow&) = delete;
    EGLWindow& operator=(const EGLWindow&) = delete;

    // The display connection (an Xlib Display*) and a pointer to the window id, as EGL takes them.
    void* nativeDisplay() const { return _display; }
    void* nativeWindow() { return &_window; }

    // Takes the next pending event; false when none is pending.
    bool nextEvent(Event* event);
    // Keeps the display connection open past the window's end, for the process: an EGL display
    // made on it lives that long. Otherwise the window closes its connection.
    void keepDisplayOpen() { _keepDisplayOpen = true; }

private:
    EGLWindow() = default;

    void* _display = nullptr;
    unsigned long _window = 0;
    unsigned long _deleteAtom = 0;
    bool _buttonDown = false;
    bool _keepDisplayOpen = false;
};

} // namespace kite
