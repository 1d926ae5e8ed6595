/*
 * Checks how X events turn into window events and from there into touches, text, key events and
 * application hooks. SyntheticInput sends events on the window's own connection, a sync brings
 * them into its queue, and the test then drains that queue. The first test drains a bare EGLWindow
 * and compares the text made by describeEvent; the fixture tests drain through
 * PlatformView::processWindowEvents and look at what listeners, delegates and hooks recorded. Each
 * batch has to be sent, synced and drained in that order, since an earlier drain could miss it.
 * Without DISPLAY the tests skip themselves.
 */
#include "platform/linux/EGLWindow.h"

#include "base/EventListenerKeyboard.h"
#include "base/EventListenerTouch.h"
#include "base/IMEDelegate.h"
#include "base/Touch.h"
#include "core/Application.h"
#include "core/EventDispatcher.h"
#include "core/GLView.h"
#include "platform/EngineHooks.h"
#include "platform/PlatformView.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace kite {
namespace {

// Gives an event the short text that the step table compares. %g prints whole coordinates without
// decimals, so x 12.0 and y 34.0 give "down 12,34".
std::string describeEvent(const EGLWindow::Event& event) {
    char coordinates[48];
    std::snprintf(coordinates, sizeof coordinates, " %g,%g", static_cast<double>(event.x),
                  static_cast<double>(event.y));
    switch (event.kind) {
    case EGLWindow::Event::Kind::MOUSE_DOWN:
        return std::string("down") + coordinates;
    case EGLWindow::Event::Kind::MOUSE_MOVE:
        return std::string("move") + coordinates;
    case EGLWindow::Event::Kind::MOUSE_UP:
        return std::string("up") + coordinates;
    case EGLWindow::Event::Kind::TEXT:
        return event.text == "\n" ? std::string("text:\\n") : "text:" + event.text;
    case EGLWindow::Event::Kind::DELETE_BACKWARD:
        return "delete";
    case EGLWindow::Event::Kind::HIDDEN:
        return "hidden";
    case EGLWindow::Event::Kind::SHOWN:
        return "shown";
    case EGLWindow::Event::Kind::FOCUS_OUT:
        return "focus out";
    case EGLWindow::Event::Kind::FOCUS_IN:
        return "focus in";
    case EGLWindow::Event::Kind::CLOSE:
        return "close";
    case EGLWindow::Event::Kind::KEY_DOWN:
        return "key down " + std::to_string(event.keyCode);
    case EGLWindow::Event::Kind::KEY_UP:
        return "key up " + std::to_string(event.keyCode);
    }
    // Reached only by a kind that the switch does not name, so such an event shows up as a
    // mismatch in the table.
    return "?";
}

// Sends X events to a window on the window's own connection, as the server or the window
// manager would deliver them, and requests that the server acts on.
class SyntheticInput {
public:
    // Borrows the connection and copies the window id out of the handle, so the EGLWindow has to
    // outlive this object.
    explicit SyntheticInput(EGLWindow* window)
        : display(static_cast<Display*>(window->nativeDisplay())),
          window(*static_cast<Window*>(window->nativeWindow())) {}

    // The mask given to XSendEvent selects the receivers, namely clients that asked for it on this
    // window, so a press and a release each need their own.
    void button(int type, unsigned button, int x, int y) {
        XEvent event = pointerEvent(type, x, y);
        event.xbutton.button = button;
        XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    void motion(int x, int y) {
        XEvent event = pointerEvent(MotionNotify, x, y);
        XSendEvent(display, window, False, PointerMotionMask, &event);
    }
    void key(KeySym symbol, unsigned state = 0, int type = KeyPress) {
        // Key, button and motion events share their layout up to the root coordinates, so what was
        // set through xbutton holds here too. The shift level comes from state: a capital K is
        // XK_k with ShiftMask.
        XEvent event = pointerEvent(type, 1, 1);
        event.xkey.state = state;
        event.xkey.keycode = XKeysymToKeycode(display, symbol);
        // Keycode 0 means that the keyboard map lacks the symbol. The assertion leaves only this
        // method; the calling test is marked as failed but goes on.
        ASSERT_NE(event.xkey.keycode, 0u) << "no key for keysym " << symbol;
        XSendEvent(display, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    void keyUp(KeySym symbol) { key(symbol, 0, KeyRelease); }
    // A WM_PROTOCOLS message naming the protocol, as the window manager sends on close.
    void protocolMessage(const char* protocol) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty mask the server delivers the event to the client that created the window,
        // whatever events it has selected.
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    // The window gaining or losing the focus, with the notification's mode and detail.
    void focus(int type, int mode = NotifyNormal, int detail = NotifyNonlinear) {
        XEvent event{};
        event.xfocus.type = type;
        event.xfocus.display = display;
        event.xfocus.window = window;
        event.xfocus.mode = mode;
        event.xfocus.detail = detail;
        XSendEvent(display, window, False, FocusChangeMask, &event);
    }
    // Real requests, unlike the events above: the server changes the map state and sends the
    // notification itself.
    void unmap() { XUnmapWindow(display, window); }
    void map() { XMapWindow(display, window); }
    // Every event caused so far is in the connection's queue afterwards.
    void sync() { XSync(display, False); }
    bool isViewable() {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }

    Display* const display;
    const Window window;

private:
    XEvent pointerEvent(int type, int x, int y) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = x;
        event.xbutton.y_root = y;
        event.xbutton.same_screen = True;
        return event;
    }
};

// Waits (bounded) until the window is on screen, handing the queued events to drain meanwhile.
bool waitUntilViewable(SyntheticInput& input, const std::function<void()>& drain) {
    // At most 500 rounds with pauses of 10 ms, about 5 s of waiting. The state is read before
    // draining: its reply arrives behind the events sent earlier, so once it says viewable, the
    // map notification is already queued and the last drain takes it.
    for (int attempt = 0; attempt < 500; ++attempt) {
        const bool viewable = input.isViewable();
        drain();
        if (viewable) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Empties the queue and joins the texts, for example "move 40,50; move 41,52". No event gives an
// empty string, which is how the table says that an input must be ignored.
std::string takeEvents(EGLWindow& window) {
    std::string events;
    EGLWindow::Event event;
    while (window.nextEvent(&event)) events += (events.empty() ? "" : "; ") + describeEvent(event);
    return events;
}

// Runs the whole table against one window, so the steps depend on their order: the release before
// any press must come while no button is down, and the drag needs the left press before it.
TEST(EGLWindowTest, XEventsBecomeWindowEvents) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (DISPLAY is not set)";
    std::string error;
    std::unique_ptr<EGLWindow> window(EGLWindow::open(200, 100, "kite test", &error));
    ASSERT_NE(window, nullptr) << error;
    SyntheticInput input(window.get());

    // Waiting may drain several times, so the texts are gathered; all rounds together must report
    // a single shown.
    std::string opening;
    ASSERT_TRUE(waitUntilViewable(input, [&] { opening += takeEvents(*window); }));
    EXPECT_EQ(opening, "shown");

    using Send = std::function<void(SyntheticInput&)>;
    const struct {
        const char* what;
        Send send;
        const char* expected;
    } kSteps[] = {
        {"motion with no button down", [](SyntheticInput& in) { in.motion(10, 10); }, ""},
        {"right button", [](SyntheticInput& in) { in.button(ButtonPress, Button3, 5, 5); }, ""},
        {"release before any press", [](SyntheticInput& in) { in.button(ButtonRelease, Button1, 5, 5); }, ""},
        {"left press", [](SyntheticInput& in) { in.button(ButtonPress, Button1, 12, 34); }, "down 12,34"},
        {"drag",
         [](SyntheticInput& in) {
             in.motion(40, 50);
             in.motion(41, 52);
         },
         "move 40,50; move 41,52"},
        {"other button released mid-drag",
         [](SyntheticInput& in) { in.button(ButtonRelease, Button3, 1, 1); }, ""},
        {"left release", [](SyntheticInput& in) { in.button(ButtonRelease, Button1, 199, 99); }, "up 199,99"},
        {"motion after release", [](SyntheticInput& in) { in.motion(60, 60); }, ""},
        {"second release", [](SyntheticInput& in) { in.button(ButtonRelease, Button1, 5, 5); }, ""},
        {"letter", [](SyntheticInput& in) { in.key(XK_k); }, "text:k"},
        {"shifted letter", [](SyntheticInput& in) { in.key(XK_k, ShiftMask); }, "text:K"},
        {"space and digit",
         [](SyntheticInput& in) {
             in.key(XK_space);
             in.key(XK_7);
         },
         "text: ; text:7"},
        {"BackSpace", [](SyntheticInput& in) { in.key(XK_BackSpace); }, "delete"},
        {"Return", [](SyntheticInput& in) { in.key(XK_Return); }, "text:\\n"},
        {"keypad Enter", [](SyntheticInput& in) { in.key(XK_KP_Enter); }, "text:\\n"},
        {"control keys are not text",
         [](SyntheticInput& in) {
             // Of the keys tested, only BackSpace erases; Delete gives no event, like Tab, Escape
             // and Shift.
             in.key(XK_Tab);
             in.key(XK_Escape);
             in.key(XK_Delete);
             in.key(XK_Shift_L);
         },
         ""},
        {"arrow keys pressed and released",
         [](SyntheticInput& in) {
             // Left is pressed and released, the others only released, and each release is still
             // reported. The codes are thus left 156, right 157, up 158 and down 159.
             in.key(XK_Left);
             in.keyUp(XK_Left);
             in.keyUp(XK_Right);
             in.keyUp(XK_Up);
             in.keyUp(XK_Down);
         },
         "key down 156; key up 156; key up 157; key up 158; key up 159"},
        {"other releases are nothing", [](SyntheticInput& in) { in.keyUp(XK_k); }, ""},
        {"focus lost and regained",
         [](SyntheticInput& in) {
             in.focus(FocusOut);
             in.focus(FocusIn);
         },
         "focus out; focus in"},
        {"focus moving inside the window, or grabbed",
         [](SyntheticInput& in) {
             // NotifyInferior means that the focus went to a child of the window, and the grab
             // modes mark a keyboard grab starting or ending. Neither counts as leaving the
             // window, so none of the three is reported.
             in.focus(FocusOut, NotifyNormal, NotifyInferior);
             in.focus(FocusOut, NotifyGrab);
             in.focus(FocusIn, NotifyUngrab);
         },
         ""},
        {"another protocol", [](SyntheticInput& in) { in.protocolMessage("WM_TAKE_FOCUS"); }, ""},
        {"WM close", [](SyntheticInput& in) { in.protocolMessage("WM_DELETE_WINDOW"); }, "close"},
        {"unmap", [](SyntheticInput& in) { in.unmap(); }, "hidden"},
        {"map", [](SyntheticInput& in) { in.map(); }, "shown"},
    };
    for (const auto& step : kSteps) {
        step.send(input);
        // Flushes the requests and waits until the server has handled them, so an empty result
        // below means ignored and not merely late.
        input.sync();
        EXPECT_EQ(takeEvents(*window), step.expected) << step.what;
    }
}

// Counts the life-cycle hooks that hiding and showing the window reach.
class HookCountingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }

    int backgrounds = 0;
    int foregrounds = 0;
};

// Takes whatever the dispatcher gives the attached delegate.
class TextSink : public IMEDelegate {
public:
    std::vector<std::string> heard;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // The copy goes by len, so the text need not end with a NUL.
    void insertText(const char* text, size_t len) override {
        heard.push_back("insert:" + std::string(text, len));
    }
    void deleteBackward() override { heard.push_back("delete"); }
};

// A windowed view of 240 x 160 points at content scale 2 (480 x 320 pixels) under a GL view
// whose 160 x 160 design resolution is shown whole: scale 2, viewport 80 pixels from the left.
class EGLWindowViewTest : public ::testing::Test {
protected:
    // Builds the chain from the X window upwards: platform view, GL view, recording listener,
    // input source. A skip or failed assertion ends it early and leaves the later pointers null.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (DISPLAY is not set)";
        view = PlatformView::createWindowed(Rect(0, 0, 240, 160), 2.0f, "kite test");
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->getWindow(), nullptr);
        glView = GLView::createWithPlatformView(view);
        ASSERT_NE(glView, nullptr);
        // The scale is the smaller of 480/160 = 3 and 320/160 = 2. The picture is then 320 pixels
        // wide, and half of the remaining 160 gives the margin of 80.
        glView->setDesignResolutionSize(160, 160, ResolutionPolicy::SHOW_ALL);

        auto* listener = EventListenerTouchOneByOne::create();
        auto record = [this](const char* what, Touch* touch) {
            char line[64];
            const Vec2 p = touch->getLocationInView();
            std::snprintf(line, sizeof line, "%s %d (%g,%g)", what, touch->getID(), static_cast<double>(p.x),
                          static_cast<double>(p.y));
            touches.push_back(line);
        };
        listener->onTouchBegan = [record](Touch* touch, Event*) {
            record("began", touch);
            // Accepts the touch, so that its moves and its end are recorded as well.
            return true;
        };
        listener->onTouchMoved = [record](Touch* touch, Event*) { record("moved", touch); };
        listener->onTouchEnded = [record](Touch* touch, Event*) { record("ended", touch); };
        stepper.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

        input = std::make_unique<SyntheticInput>(view->getWindow());
        // Drains through the view, so the first shown event is used up here and not in a test.
        ASSERT_TRUE(waitUntilViewable(*input, [this] { EXPECT_TRUE(view->processWindowEvents()); }));
    }

    // Also runs after SetUp has skipped or failed, hence the null checks.
    void TearDown() override {
        // The touch slots are process-wide: lift the mouse's finger if a test left it down.
        if (view) {
            // The finger is addressed by the id 1 given on injection, not by the number from
            // getID, which is 0 in the drag test.
            const intptr_t id = 1;
            const float zero = 0.0f;
            view->injectTouches(PlatformView::TouchPhase::CANCELLED, 1, &id, &zero, &zero);
        }
        if (glView) glView->end();
    }

    // Made first, ended last: its end destroys the autorelease pools.
    HookCountingApplication app;
    test::FrameStepper stepper;
    PlatformView* view = nullptr;
    GLView* glView = nullptr;
    std::unique_ptr<SyntheticInput> input;
    std::vector<std::string> touches;
};

// A pixel becomes a design point by taking off the 80 pixel margin and dividing by the scale: x
// 180 gives (180 - 80) / 2 = 50, and y 60 gives 30. The release at (380,300) gives (150,150) in
// the same way.
TEST_F(EGLWindowViewTest, MouseDragIsOneTouchInDesignPoints) {
    input->motion(100, 100); // no button: no touch
    input->button(ButtonPress, Button1, 180, 60);
    input->motion(280, 200);
    input->button(ButtonRelease, Button1, 380, 300);
    input->sync();
    EXPECT_TRUE(view->processWindowEvents());
    EXPECT_EQ(touches,
              (std::vector<std::string>{"began 0 (50,30)", "moved 0 (100,100)", "ended 0 (150,150)"}));
    EXPECT_EQ(GLViewProtocol::getLiveTouchCount(), 0);
}

TEST_F(EGLWindowViewTest, KeysReachTheAttachedIMEDelegate) {
    TextSink sink;
    ASSERT_TRUE(sink.attachWithIME());
    input->key(XK_h);
    input->key(XK_i, ShiftMask);
    input->key(XK_BackSpace);
    input->key(XK_Tab);
    input->key(XK_Return);
    input->sync();
    EXPECT_TRUE(view->processWindowEvents());
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"insert:h", "insert:I", "delete", "insert:\n"}));
    // The sink is a local object, so it is detached before it goes out of scope.
    EXPECT_TRUE(sink.detachWithIME());
}

TEST_F(EGLWindowViewTest, ArrowKeysReachTheDispatcherAsKeyboardEvents) {
    std::vector<std::string> keys;
    auto* listener = EventListenerKeyboard::create();
    // Both handlers hold keys by reference, so key events may be dispatched only while the test
    // body runs.
    listener->onKeyPressed = [&keys](EventKeyboard::KeyCode code, Event*) {
        keys.push_back("pressed " + std::to_string(code));
    };
    listener->onKeyReleased = [&keys](EventKeyboard::KeyCode code, Event*) {
        keys.push_back("released " + std::to_string(code));
    };
    stepper.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    input->key(XK_Down);
    input->keyUp(XK_Down);
    // No press came before this release; it must be dispatched all the same.
    input->keyUp(XK_Left);
    input->sync();
    EXPECT_TRUE(view->processWindowEvents());
    EXPECT_EQ(keys, (std::vector<std::string>{"pressed 159", "released 159", "released 156"}));
}

TEST_F(EGLWindowViewTest, HidingAndShowingReachTheApplicationHooks) {
    // The window's first appearance (in SetUp) was no return to the foreground.
    EXPECT_EQ(app.foregrounds, 0);
    // Each change is synced and drained on its own, so the counters show which step reached which
    // hook.
    input->unmap();
    input->sync();
    EXPECT_TRUE(view->processWindowEvents());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 0);
    input->map();
    input->sync();
    EXPECT_TRUE(view->processWindowEvents());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
}

int g_windowResigned = 0;
int g_windowActivated = 0;

TEST_F(EGLWindowViewTest, FocusLeavingAndReturningReachTheActiveHooks) {
    // The hooks are process-wide, so this copy is put back below. Only non-fatal checks may stand
    // in between: an ASSERT would return early and leave the counting hooks installed for later
    // tests.
    const platform::EngineHooks saved = platform::engineHooks();
    platform::EngineHooks hooks = saved;
    hooks.willResignActive = [] { ++g_windowResigned; };
    hooks.didBecomeActive = [] { ++g_windowActivated; };
    platform::setEngineHooks(hooks);
    // Globals keep their values when the test is repeated in one process.
    g_windowResigned = g_windowActivated = 0;
    input->focus(FocusOut);
    input->sync();
    EXPECT_TRUE(view->processWindowEvents());
    EXPECT_EQ(g_windowResigned, 1);
    EXPECT_EQ(g_windowActivated, 0);
    input->focus(FocusIn);
    input->sync();
    EXPECT_TRUE(view->processWindowEvents());
    EXPECT_EQ(g_windowActivated, 1);
    platform::setEngineHooks(saved);
    // Without hooks the reports are dropped.
    input->focus(FocusOut);
    input->sync();
    EXPECT_TRUE(view->processWindowEvents());
    // Still 1, because the counting hook is no longer reached once the saved set is back.
    EXPECT_EQ(g_windowResigned, 1);
}

// After the close, processWindowEvents answers false and does so again on the next call. The press
// queued behind the close must not become a touch.
TEST_F(EGLWindowViewTest, ClosingEndsTheEventLoop) {
    input->protocolMessage("WM_DELETE_WINDOW");
    input->button(ButtonPress, Button1, 180, 60); // after the close: not handled
    input->sync();
    EXPECT_FALSE(view->processWindowEvents());
    EXPECT_FALSE(view->processWindowEvents());
    EXPECT_TRUE(touches.empty());
}

// Follows one colour from the clear through readPixels to the X window. Framebuffer 0 is the
// default one, so a plain glClear draws into what swapBuffers shows.
TEST_F(EGLWindowViewTest, ClearedFrameIsReadBackAndShownInTheWindow) {
    EXPECT_TRUE(view->isWindowed());
    EXPECT_EQ(view->getFramebuffer(), 0u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(input->display, input->window, &attributes));
    EXPECT_EQ(attributes.width, 480);
    EXPECT_EQ(attributes.height, 320);

    ASSERT_TRUE(view->makeCurrent());
    // Each component is n / 255, which an 8-bit channel stores as n, so the comparisons below need
    // no tolerance.
    glClearColor(51 / 255.0f, 102 / 255.0f, 204 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<uint8_t> frame = view->readPixels(0, 0, 480, 320);
    ASSERT_EQ(frame.size(), 480u * 320u * 4u);
    // Wrong pixels are counted and checked once; a check on each could print 153600 failures.
    int wrong = 0;
    for (size_t i = 0; i < frame.size(); i += 4) {
        if (frame[i] != 51 || frame[i + 1] != 102 || frame[i + 2] != 204 || frame[i + 3] != 255) ++wrong;
    }
    EXPECT_EQ(wrong, 0);

    view->swapBuffers();
    // Finishes the drawing, after which the sync empties the connection, so that fetching the
    // image does not race the swap.
    glFinish();
    input->sync();
    // What the window shows after the swap: corners and centre.
    XImage* image = XGetImage(input->display, input->window, 0, 0, 480, 320, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{479, 0}, std::pair{0, 319}, std::pair{479, 319}, std::pair{240, 160}}) {
        const unsigned long pixel = XGetPixel(image, x, y);
        // Scales a channel to 0..255 without shifting: under the red mask 0xff0000 the expected
        // part is 0x330000, and 0x330000 * 255 / 0xff0000 = 51. This is exact for 8-bit channels;
        // a 5-bit one would hold 6 of 31 and give 49.
        EXPECT_EQ((pixel & image->red_mask) * 255 / image->red_mask, 51u) << x << "," << y;
        EXPECT_EQ((pixel & image->green_mask) * 255 / image->green_mask, 102u) << x << "," << y;
        EXPECT_EQ((pixel & image->blue_mask) * 255 / image->blue_mask, 204u) << x << "," << y;
    }
    // Frees the pixel data together with the image structure.
    XDestroyImage(image);
}

} // namespace
} // namespace kite

// Xlib's macros end with this file, before the sources that follow it in a unity batch.
#undef Always
#undef Bool
#undef False
#undef None
#undef Status
#undef Success
#undef True
