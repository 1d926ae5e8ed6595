#pragma once

#include "base/Ref.h"
#include "math/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kite {

class EGLWindow;
class PlatformViewClient;

// The platform view: the surface the engine draws into, and the source of its touches, text and
// keyboard notifications, which it passes on to its client (the GL view) as a window system
// would; tests and the console inject them. On Linux, headless, it is an EGL display and GLES 2.0
// context (surfaceless when the driver offers it, else a 1x1 pbuffer) drawing into its own
// framebuffer object with an RGBA8 colour and a 24/8 depth-stencil renderbuffer.
// Windowed, it draws into the window surface of an X window instead (RGBA8, 24/8 depth-stencil,
// framebuffer 0), presents by swapping, and turns mouse and keyboard input into touches and
// text. Main thread only.
class PlatformView : public Ref {
public:
    // Touch phases of the injection API.
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

    // A touch callback passes at most this many touches on.
    static constexpr int MAX_TOUCHES_PER_CALL = 10;

    // Autoreleased; null when no context or framebuffer could be made. The frame is in points;
    // the surface is frame size x content scale factor pixels.
    static PlatformView* create(const Rect& frame, float contentScaleFactor = 1.0f);
    // Autoreleased view in a window of the X display ($DISPLAY) of the surface's size; null, with
    // a log line saying why, when there is no display or no window or context could be made.
    static PlatformView* createWindowed(const Rect& frame, float contentScaleFactor = 1.0f,
                                        const std::string& title = "kite");

    ~PlatformView() override;
    PlatformView(const PlatformView&) = delete;
    PlatformView& operator=(const PlatformView&) = delete;

    // Surface size in pixels: int(int(points) x content scale factor).
    int getWidth() const;
    int getHeight() const;
    Size surfaceSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const Rect& getFrame() const { return _frame; }
    float getContentScaleFactor() const { return _contentScaleFactor; }

    // Makes the context current and binds the view's framebuffer.
    bool makeCurrent();
    // Ends the frame: windowed, presents it by swapping; headless there is nothing to show, so
    // the frame is only flushed.
    void swapBuffers();
    bool isWindowed() const { return _window != nullptr; }
    // The window of a windowed view; null headless.
    EGLWindow* getWindow() const { return _window; }
    // Handles the window's pending input: the left mouse button is touch 1 (down, drag, up),
    // keys give insertText (Return gives "\n") and deleteBackward (BackSpace), the arrow keys
    // their presses and releases (codes 156 to 159) to the view client, hiding and
    // showing the window reach the application's background and foreground hooks, the focus leaving
    // and returning its resign and become-active hooks. False once
    // the window was closed; true (and nothing done) headless.
    bool processWindowEvents();
    unsigned int getFramebuffer() const { return _framebuffer; }
    unsigned int getColorRenderbuffer() const { return _colorRenderbuffer; }
    unsigned int getDepthStencilRenderbuffer() const { return _depthStencilRenderbuffer; }
    // Whether the context renders without any EGL surface.
    bool isSurfaceless() const { return _surface == nullptr; }

    // The rectangle (pixels, origin bottom left) as RGBA bytes, bottom row first; empty when the
    // rectangle leaves the surface or has no area.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height);

    // The view client (the GL view) that gets touches and converts keyboard rectangles; null (the
    // default) means the running engine's. Not retained.
    void setGLView(PlatformViewClient* view) { _glView = view; }
    PlatformViewClient* getGLView() const;

    // Touches: positions in view points (origin top left), passed on in pixels to the
    // Director's GL view. At most MAX_TOUCHES_PER_CALL are passed on; the rest are dropped.
    void injectTouches(TouchPhase phase, int count, const intptr_t ids[], const float xs[], const float ys[]);

    // First responder: the keyboard is asked for only through these.
    bool canBecomeFirstResponder();
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return _firstResponder; }

    // Text input, as the keyboard would deliver it.
    void insertText(const std::string& text);
    void deleteBackward();
    void setMarkedText(const std::string& text);
    void unmarkText();
    const std::string& getMarkedText() const { return _markedText; }

    // Keyboard notifications. Rectangles are in surface pixels, origin bottom left; duration in
    // seconds. They are turned into design coordinates through the Director's GL view.
    void injectKeyboardWillShow(const Rect& begin, const Rect& end, float duration);
    void injectKeyboardDidShow(const Rect& begin, const Rect& end, float duration);
    void injectKeyboardWillHide(const Rect& begin, const Rect& end, float duration);
    void injectKeyboardDidHide(const Rect& begin, const Rect& end, float duration);
    bool isKeyboardShown() const { return _keyboardShown; }
    // Sends the last will-show notice (kept until did-hide) to the input-method delegates again;
    // false when none is kept.
    bool repostKeyboardWillShow();

private:
    PlatformView() = default;
    bool init(const Rect& frame, float contentScaleFactor);
    bool initWindowed(const Rect& frame, float contentScaleFactor, const std::string& title);
    bool createContext();
    bool createWindowContext();
    bool createFramebuffer();
    void destroy();
    void destroyWindow();
    void dispatchKeyboard(int kind, const Rect& begin, const Rect& end, float duration);

    Rect _frame;
    float _contentScaleFactor = 1.0f;
    int _width = 0;
    int _height = 0;
    void* _display = nullptr;
    void* _context = nullptr;
    void* _surface = nullptr;
    unsigned int _framebuffer = 0;
    unsigned int _colorRenderbuffer = 0;
    unsigned int _depthStencilRenderbuffer = 0;
    bool _useUITextField = true;
    bool _firstResponder = false;
    bool _keyboardShown = false;
    bool _keptShowNotice = false;
    Rect _keptShowBegin;
    Rect _keptShowEnd;
    float _keptShowDuration = 0.0f;
    std::string _markedText;
    PlatformViewClient* _glView = nullptr;
    EGLWindow* _window = nullptr;
    bool _windowHidden = false;
    bool _windowClosed = false;
};

} // namespace kite
