/*
 * Opens a fixed-size X11 window and turns its event queue into the engine's own events. A window
 * comes from open, which either returns a fully set up object or reports why it could not; the
 * caller then calls nextEvent repeatedly until it returns false, which drains what is pending
 * without waiting. The button state kept between those calls decides which pointer events get
 * through. The display connection is shared by all of these steps and is closed by the destructor
 * unless the window is told to keep it open.
 */
#include "platform/linux/EGLWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace kite {

namespace {

Display* displayOf(void* display) {
    return static_cast<Display*>(display);
}

// Latin-1 text from XLookupString as UTF-8.
std::string latin1ToUtf8(const char* text, int length) {
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Latin-1 values equal the first 256 Unicode code points, so two bytes are enough for
            // the upper half: E9 becomes C3 A9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The key codes the engine's keyboard events carry for the arrow keys; 0 for other keys.
int arrowKeyCode(KeySym key) {
    switch (key) {
    case XK_Left:
        return 156;
    case XK_Right:
        return 157;
    case XK_Up:
        return 158;
    case XK_Down:
        return 159;
    default:
        return 0;
    }
}

} // namespace

// On failure returns null and fills in error if one was given. On success the object is created
// with new and the caller has to delete it.
EGLWindow* EGLWindow::open(int width, int height, const std::string& title, std::string* error) {
    const char* name = std::getenv("DISPLAY");
    // XOpenDisplay(nullptr) reads the same variable; testing it first allows a clearer message and
    // makes name usable in the next one.
    if (!name || !*name) {
        if (error) *error = "no display: DISPLAY is not set";
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        if (error) *error = std::string("cannot open the display '") + name + "'";
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    if (!window) {
        XCloseDisplay(display);
        if (error) *error = "cannot create a window";
        return nullptr;
    }
    XStoreName(display, window, title.c_str());
    // A fixed size: the surface and the design resolution do not follow a resize.
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        // Equal minimum and maximum sizes ask the window manager not to offer resizing. If the
        // hints cannot be allocated, the window opens without them.
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
    }
    // Selected before the window is mapped, so that the first MapNotify is delivered too.
    // StructureNotifyMask brings the map, unmap and destroy events; client messages need no mask.
    XSelectInput(display, window,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask |
                     StructureNotifyMask | FocusChangeMask);
    // With this protocol registered, the window manager's close button sends a ClientMessage,
    // which nextEvent reports as CLOSE, instead of cutting the connection.
    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteAtom, 1);
    XMapWindow(display, window);
    // Xlib buffers requests, so the mapping is pushed out now rather than at some later call.
    XFlush(display);

    auto* result = new EGLWindow();
    result->_display = display;
    result->_window = window;
    result->_deleteAtom = deleteAtom;
    return result;
}

// The window is skipped if DestroyNotify has already cleared it. When the display stays open, the
// flush sends the destroy request that XCloseDisplay would otherwise have sent.
EGLWindow::~EGLWindow() {
    Display* display = displayOf(_display);
    if (!display) return;
    if (_window) XDestroyWindow(display, _window);
    if (_keepDisplayOpen) {
        XFlush(display);
    } else {
        XCloseDisplay(display);
    }
}

// Each continue drops an event the engine has no use for and tries the next one, so true always
// comes with a filled event. The event is also reset for dropped ones, so its old content may be
// gone when false is returned.
bool EGLWindow::nextEvent(Event* event) {
    Display* display = displayOf(_display);
    while (display && XPending(display) > 0) {
        XEvent xevent;
        XNextEvent(display, &xevent);
        *event = Event();
        switch (xevent.type) {
        case ButtonPress:
            if (xevent.xbutton.button != Button1) continue;
            _buttonDown = true;
            event->kind = Event::Kind::MOUSE_DOWN;
            event->x = static_cast<float>(xevent.xbutton.x);
            event->y = static_cast<float>(xevent.xbutton.y);
            return true;
        case ButtonRelease:
            // A release counts only after a press seen here, which keeps MOUSE_DOWN and MOUSE_UP
            // paired.
            if (xevent.xbutton.button != Button1 || !_buttonDown) continue;
            _buttonDown = false;
            event->kind = Event::Kind::MOUSE_UP;
            event->x = static_cast<float>(xevent.xbutton.x);
            event->y = static_cast<float>(xevent.xbutton.y);
            return true;
        case MotionNotify:
            // Pointer motion is reported only while the button is held, as a drag.
            if (!_buttonDown) continue;
            event->kind = Event::Kind::MOUSE_MOVE;
            event->x = static_cast<float>(xevent.xmotion.x);
            event->y = static_cast<float>(xevent.xmotion.y);
            return true;
        case KeyRelease:
        case KeyPress: {
            char text[32];
            KeySym key = 0;
            // The text is not null-terminated, so only length says how much of it is valid.
            const int length = XLookupString(&xevent.xkey, text, sizeof(text), &key, nullptr);
            // Arrows come first because they alone report both press and release; the next check
            // discards the release of other keys.
            if (const int code = arrowKeyCode(key)) {
                event->kind = xevent.type == KeyPress ? Event::Kind::KEY_DOWN : Event::Kind::KEY_UP;
                event->keyCode = code;
                return true;
            }
            if (xevent.type == KeyRelease) continue;
            // Backspace and Return are matched by key symbol before the filter below, which would
            // drop their control characters.
            if (key == XK_BackSpace) {
                event->kind = Event::Kind::DELETE_BACKWARD;
                return true;
            }
            if (key == XK_Return || key == XK_KP_Enter) {
                event->kind = Event::Kind::TEXT;
                event->text.push_back('\n');
                return true;
            }
            // Control characters (Tab, Escape, Delete) are not text.
            if (length <= 0 || static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F) continue;
            event->kind = Event::Kind::TEXT;
            event->text = latin1ToUtf8(text, length);
            return true;
        }
        case UnmapNotify:
            event->kind = Event::Kind::HIDDEN;
            return true;
        case MapNotify:
            event->kind = Event::Kind::SHOWN;
            return true;
        case FocusOut:
        case FocusIn:
            // Focus moving between the window's own parts is not the app losing it.
            if (xevent.xfocus.mode != NotifyNormal && xevent.xfocus.mode != NotifyWhileGrabbed) continue;
            if (xevent.xfocus.detail == NotifyInferior) continue;
            event->kind = xevent.type == FocusOut ? Event::Kind::FOCUS_OUT : Event::Kind::FOCUS_IN;
            return true;
        case ClientMessage:
            // Other client messages can arrive too; only the one carrying the registered atom
            // means close.
            if (static_cast<unsigned long>(xevent.xclient.data.l[0]) != _deleteAtom) continue;
            event->kind = Event::Kind::CLOSE;
            return true;
        case DestroyNotify:
            // Clearing the handle keeps the destructor from destroying a window that no longer
            // exists.
            _window = 0;
            event->kind = Event::Kind::CLOSE;
            return true;
        default:
            continue;
        }
    }
    return false;
}

} // namespace kite
