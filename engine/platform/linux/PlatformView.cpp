/*
 * Gives the engine a GLES 2 context to draw with, either offscreen into a framebuffer object or
 * onto an X11 window, and carries input to the view client and the IME dispatcher. Set-up stores
 * each EGL and GL object in a member as soon as it exists, so destroy can take down a view that
 * was only partly made. Window events are polled by processWindowEvents and go through the same
 * touch and text methods that outside callers use. Keyboard notices meet in dispatchKeyboard,
 * which converts their rectangles and keeps the last will-show notice for reposting.
 */
#include "platform/PlatformView.h"

#include "base/IMEDelegate.h"
#include "base/IMEDispatcher.h"
#include "base/Log.h"
#include "platform/EngineHooks.h"
#include "platform/GLContextIdentity.h"
#include "platform/PlatformViewClient.h"
#include "platform/linux/EGLWindow.h"
#include "platform/linux/FrameHeap.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>

namespace kite {

namespace {

// Every view shares the one display. It stays initialised for the life of the process:
// terminating it unloads the driver, which leaves driver allocations behind.
EGLDisplay s_display = EGL_NO_DISPLAY;

// Matches whole names in a space-separated list. Looking for "EGL_KHR_image" in
// "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by '_' and passed over, and the
// second ends the list and counts. A null list, which eglQueryString returns on failure, holds
// nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    }
    return false;
}

// Prefers Mesa's surfaceless platform, which needs no window system, and falls back to the default
// display. s_display is set only after eglInitialize succeeds, so a failed attempt is made afresh
// by the next view.
EGLDisplay acquireDisplay() {
    if (s_display != EGL_NO_DISPLAY) return s_display;
    EGLDisplay display = EGL_NO_DISPLAY;
    if (hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
        display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return EGL_NO_DISPLAY;
    s_display = display;
    return s_display;
}

// Reports and carries on. glGetError also clears the error it returns, so each call speaks for the
// GL calls since the previous check.
void checkGLError(const char* operation, int line) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) std::printf("OpenGL error 0x%04X in %s %d\n", error, operation, line);
}

// A GLES 2 context on an RGBA8 config for the surface type; the window's own framebuffer
// also needs depth and stencil.
EGLContext createGLES2Context(EGLDisplay display, EGLint surfaceType, bool depthStencil, EGLConfig* config) {
    // Offscreen views ask for no depth or stencil here because createFramebuffer attaches its own
    // buffer for them.
    const EGLint depthBits = depthStencil ? 24 : 0;
    const EGLint stencilBits = depthStencil ? 8 : 0;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,     8,           EGL_GREEN_SIZE,      8,
                                       EGL_BLUE_SIZE,    8,           EGL_ALPHA_SIZE,      8,
                                       EGL_DEPTH_SIZE,   depthBits,   EGL_STENCIL_SIZE,    stencilBits,
                                       EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig can succeed with no matching config, hence the test of count. The chosen
    // config goes back to the caller, whose surface has to be compatible with the context.
    if (!eglChooseConfig(display, configAttributes, config, 1, &count) || count < 1) return EGL_NO_CONTEXT;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    return eglCreateContext(display, *config, EGL_NO_CONTEXT, contextAttributes);
}

} // namespace

PlatformView* PlatformView::create(const Rect& frame, float contentScaleFactor) {
    auto* view = new PlatformView();
    if (!view->init(frame, contentScaleFactor)) {
        view->release();
        return nullptr;
    }
    // The caller receives no reference of its own and must take one to keep the view.
    view->autorelease();
    return view;
}

PlatformView* PlatformView::createWindowed(const Rect& frame, float contentScaleFactor,
                                           const std::string& title) {
    auto* view = new PlatformView();
    if (!view->initWindowed(frame, contentScaleFactor, title)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

// destroy returns early when no EGL display was reached, yet a window may already be open by then;
// destroyWindow covers that case and does nothing after a full destroy.
PlatformView::~PlatformView() {
    destroy();
    destroyWindow();
}

bool PlatformView::init(const Rect& frame, float contentScaleFactor) {
    keepFrameAllocationsInHeap();
    _frame = frame;
    _contentScaleFactor = contentScaleFactor;
    _width = getWidth();
    _height = getHeight();
    if (_width <= 0 || _height <= 0) return false;
    if (!createContext()) {
        log("OpenGL ES 2.O is required.");
        return false;
    }
    // Needs the context that createContext has just made current.
    return createFramebuffer();
}

bool PlatformView::initWindowed(const Rect& frame, float contentScaleFactor, const std::string& title) {
    keepFrameAllocationsInHeap();
    _frame = frame;
    _contentScaleFactor = contentScaleFactor;
    _width = getWidth();
    _height = getHeight();
    if (_width <= 0 || _height <= 0) return false;
    std::string error;
    // The view owns the window from here on; destroyWindow deletes it.
    _window = EGLWindow::open(_width, _height, title, &error);
    if (!_window) {
        log("PlatformView: cannot open a window: %s", error.c_str());
        return false;
    }
    if (!createWindowContext()) {
        log("PlatformView: no GLES 2.0 context for a window on this display");
        log("OpenGL ES 2.O is required.");
        return false;
    }
    // No framebuffer object is made on this path, since drawing goes straight to the window's
    // surface.
    glViewport(0, 0, _width, _height);
    return true;
}

// Truncates twice, first the points and then the product: a width of 33.9 at scale 1.5 becomes 33,
// then 49.5, then 49 pixels. Scaling the fraction too would have given 50. getHeight follows the
// same rule, and code that compares sizes with the view must as well.
int PlatformView::getWidth() const {
    return static_cast<int>(static_cast<float>(static_cast<int>(_frame.size.width)) * _contentScaleFactor);
}

int PlatformView::getHeight() const {
    return static_cast<int>(static_cast<float>(static_cast<int>(_frame.size.height)) * _contentScaleFactor);
}

bool PlatformView::createContext() {
    EGLDisplay display = acquireDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    // Stored before the steps that can still fail, because destroy does nothing while _display is
    // null.
    _display = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;

    EGLConfig config = nullptr;
    EGLContext context = createGLES2Context(display, EGL_PBUFFER_BIT, false, &config);
    if (context == EGL_NO_CONTEXT) return false;
    _context = context;

    // Without this extension a context cannot be made current without a surface, so a 1 x 1
    // pbuffer serves as one. Its size does not matter, as drawing goes to the framebuffer object.
    // With the extension no surface is created.
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE) return false;
        _surface = surface;
    }
    return eglMakeCurrent(display, _surface, _surface, context) == EGL_TRUE;
}

bool PlatformView::createWindowContext() {
    // Either extension shows that the EGL library can take an X11 display. There is no fallback to
    // an offscreen view; the window is refused.
    if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_KHR_platform_x11") &&
        !hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_platform_x11")) {
        return false;
    }
    // The EGL display stays for the process, so its X connection must too.
    _window->keepDisplayOpen();
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, _window->nativeDisplay(), nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    _display = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;

    EGLConfig config = nullptr;
    EGLContext context = createGLES2Context(display, EGL_WINDOW_BIT, true, &config);
    if (context == EGL_NO_CONTEXT) return false;
    _context = context;

    // The platform call takes a pointer to the X window id, where the older eglCreateWindowSurface
    // takes the id itself.
    EGLSurface surface = eglCreatePlatformWindowSurface(display, config, _window->nativeWindow(), nullptr);
    if (surface == EGL_NO_SURFACE) return false;
    _surface = surface;
    // The window surface is the drawable: framebuffer 0.
    return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}

bool PlatformView::createFramebuffer() {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Checked up front, since storage larger than the limit is a GL error and leaves the buffer
    // without memory.
    if (_width > maxSize || _height > maxSize) return false;

    glGenFramebuffers(1, &_framebuffer);
    if (!_framebuffer) log("Can't create default frame buffer");
    glGenRenderbuffers(1, &_colorRenderbuffer);
    if (!_colorRenderbuffer) log("Can't create default render buffer");
    glGenRenderbuffers(1, &_depthStencilRenderbuffer);
    if (!_depthStencilRenderbuffer) log("Can't create depth buffer");
    // Names that were generated stay in the members, for destroy to delete.
    if (!_framebuffer || !_colorRenderbuffer || !_depthStencilRenderbuffer) return false;

    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRenderbuffer);
    checkGLError("createFramebuffer", __LINE__);

    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencilRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, _width, _height);
    // One packed buffer serves both attachments, 24 bits of depth and 8 of stencil; GLES 2 has no
    // combined attachment point, so it is attached twice.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              _depthStencilRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              _depthStencilRenderbuffer);
    // Leaves the colour buffer bound on return, not the depth one.
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    checkGLError("createFramebuffer", __LINE__);

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glViewport(0, 0, _width, _height);
    return true;
}

// The order matters: GL objects go while the context is current, then the context is released,
// then the surface and the context are destroyed. Clearing _display at the end makes a second call
// harmless.
void PlatformView::destroy() {
    if (!_display) return;
    auto display = static_cast<EGLDisplay>(_display);
    // If the context cannot be made current, the deletes are skipped; it shares its objects with
    // no other context, so they go when it does.
    if (_context && makeCurrent()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
        if (_colorRenderbuffer) glDeleteRenderbuffers(1, &_colorRenderbuffer);
        if (_depthStencilRenderbuffer) glDeleteRenderbuffers(1, &_depthStencilRenderbuffer);
    }
    _framebuffer = _colorRenderbuffer = _depthStencilRenderbuffer = 0;
    // makeCurrent above has usually switched to this view's context, so afterwards none is
    // current, and another view has to call makeCurrent before it draws.
    if (_context && eglGetCurrentContext() == static_cast<EGLContext>(_context)) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (_surface) eglDestroySurface(display, static_cast<EGLSurface>(_surface));
    if (_context) {
        // Done before the handle is given up, so that a later context with the same handle is not
        // taken for this one.
        platform::forgetGLContext(_context);
        eglDestroyContext(display, static_cast<EGLContext>(_context));
    }
    _surface = nullptr;
    _context = nullptr;
    _display = nullptr;
    // The window's EGL display stays initialised for the process, as the headless one does:
    // terminating it unloads driver state that is still in use at exit.
    destroyWindow();
}

void PlatformView::destroyWindow() {
    delete _window;
    _window = nullptr;
}

bool PlatformView::makeCurrent() {
    if (!_context) return false;
    auto surface = static_cast<EGLSurface>(_surface);
    if (!eglMakeCurrent(static_cast<EGLDisplay>(_display), surface, surface,
                        static_cast<EGLContext>(_context))) {
        return false;
    }
    // Binds the view's own target again, as other drawing may have left a different framebuffer
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return true;
}

void PlatformView::swapBuffers() {
    if (!_context) return;
    if (_window) {
        eglSwapBuffers(static_cast<EGLDisplay>(_display), static_cast<EGLSurface>(_surface));
    } else {
        // An offscreen view has no buffers to swap; the flush only makes sure the queued commands
        // get started.
        glFlush();
    }
    checkGLError("swapBuffers", __LINE__);
}

// Drains the pending events and returns false once the window has been asked to close, then and on
// later calls. The close flag is tested before each event, so those queued behind CLOSE are not
// taken. An offscreen view has no events and returns true.
bool PlatformView::processWindowEvents() {
    if (!_window) return true;
    EGLWindow::Event event;
    while (!_windowClosed && _window->nextEvent(&event)) {
        // The mouse is one finger; window pixels to view points.
        const intptr_t id = 1;
        // injectTouches takes points and multiplies by the scale again: at scale 2, pixel 300
        // becomes point 150 here and reaches the client as 300.
        const float x = event.x / _contentScaleFactor;
        const float y = event.y / _contentScaleFactor;
        switch (event.kind) {
        case EGLWindow::Event::Kind::MOUSE_DOWN:
            injectTouches(TouchPhase::BEGAN, 1, &id, &x, &y);
            break;
        case EGLWindow::Event::Kind::MOUSE_MOVE:
            injectTouches(TouchPhase::MOVED, 1, &id, &x, &y);
            break;
        case EGLWindow::Event::Kind::MOUSE_UP:
            injectTouches(TouchPhase::ENDED, 1, &id, &x, &y);
            break;
        case EGLWindow::Event::Kind::TEXT:
            insertText(event.text);
            break;
        case EGLWindow::Event::Kind::DELETE_BACKWARD:
            deleteBackward();
            break;
        case EGLWindow::Event::Kind::KEY_DOWN:
        case EGLWindow::Event::Kind::KEY_UP:
            if (PlatformViewClient* client = getGLView())
                client->handleKey(event.keyCode, event.kind == EGLWindow::Event::Kind::KEY_DOWN);
            break;
        case EGLWindow::Event::Kind::HIDDEN:
            // The flag turns repeated HIDDEN events into one hook call. The focus events below
            // have no such guard and call their hook each time.
            if (!_windowHidden) {
                _windowHidden = true;
                if (auto hook = platform::engineHooks().didEnterBackground) hook();
            }
            break;
        case EGLWindow::Event::Kind::SHOWN:
            // The first map is the window appearing, not a return to the foreground.
            if (_windowHidden) {
                _windowHidden = false;
                if (auto hook = platform::engineHooks().willEnterForeground) hook();
            }
            break;
        case EGLWindow::Event::Kind::FOCUS_OUT:
            if (auto hook = platform::engineHooks().willResignActive) hook();
            break;
        case EGLWindow::Event::Kind::FOCUS_IN:
            if (auto hook = platform::engineHooks().didBecomeActive) hook();
            break;
        case EGLWindow::Event::Kind::CLOSE:
            _windowClosed = true;
            break;
        }
    }
    return !_windowClosed;
}

std::vector<uint8_t> PlatformView::readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> pixels;
    // Written as a subtraction so that large arguments cannot overflow a sum. In a view 100 pixels
    // wide, a read 40 wide may start at x = 60 but not at 61. A refused read returns an empty
    // vector.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > _width - width || y > _height - height)
        return pixels;
    if (!makeCurrent()) return pixels;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts y from the bottom, so the first row in the result is the lowest one read.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    checkGLError("readPixels", __LINE__);
    return pixels;
}

// A client set on the view wins over the one from the engine's hook; with neither, the result is
// null and callers skip their work.
PlatformViewClient* PlatformView::getGLView() const {
    if (_glView) return _glView;
    if (auto client = platform::engineHooks().viewClient) return client();
    return nullptr;
}

void PlatformView::injectTouches(TouchPhase phase, int count, const intptr_t ids[], const float xs[],
                                 const float ys[]) {
    PlatformViewClient* glView = getGLView();
    if (!glView || count <= 0) return;
    // The local arrays have a fixed size, so only the first MAX_TOUCHES_PER_CALL touches are
    // copied and passed on.
    const int passed = count < MAX_TOUCHES_PER_CALL ? count : MAX_TOUCHES_PER_CALL;
    intptr_t touchIds[MAX_TOUCHES_PER_CALL];
    float pixelXs[MAX_TOUCHES_PER_CALL];
    float pixelYs[MAX_TOUCHES_PER_CALL];
    for (int i = 0; i < passed; ++i) {
        touchIds[i] = ids[i];
        pixelXs[i] = xs[i] * _contentScaleFactor;
        pixelYs[i] = ys[i] * _contentScaleFactor;
    }
    switch (phase) {
    case TouchPhase::BEGAN:
        glView->handleTouchesBegin(passed, touchIds, pixelXs, pixelYs);
        break;
    case TouchPhase::MOVED:
        glView->handleTouchesMove(passed, touchIds, pixelXs, pixelYs);
        break;
    case TouchPhase::ENDED:
        glView->handleTouchesEnd(passed, touchIds, pixelXs, pixelYs);
        break;
    case TouchPhase::CANCELLED:
        glView->handleTouchesCancel(passed, touchIds, pixelXs, pixelYs);
        break;
    }
}

// Not a pure query: asking also discards any text still being composed.
bool PlatformView::canBecomeFirstResponder() {
    _markedText.clear();
    return !_useUITextField;
}

bool PlatformView::becomeFirstResponder() {
    // Must come before the question below, which is answered from this flag.
    _useUITextField = false;
    _firstResponder = canBecomeFirstResponder();
    return _firstResponder;
}

bool PlatformView::resignFirstResponder() {
    _useUITextField = true;
    _firstResponder = false;
    return true;
}

void PlatformView::insertText(const std::string& text) {
    // Inserted text takes the place of the composition, so the marked text is dropped even when
    // the new text is empty.
    _markedText.clear();
    if (text.empty()) return;
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

void PlatformView::deleteBackward() {
    _markedText.clear();
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

// Only held here; the dispatcher hears of it when unmarkText commits it.
void PlatformView::setMarkedText(const std::string& text) {
    _markedText = text;
}

void PlatformView::unmarkText() {
    if (_markedText.empty()) return;
    const std::string text = std::move(_markedText);
    // Emptied before the dispatch, so a delegate that calls back into the view finds nothing left
    // to commit twice. The explicit clear is needed because a moved-from string has no specified
    // content.
    _markedText.clear();
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

namespace {
enum KeyboardNotice { WILL_SHOW, DID_SHOW, WILL_HIDE, DID_HIDE };
} // namespace

void PlatformView::dispatchKeyboard(int kind, const Rect& begin, const Rect& end, float duration) {
    IMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = duration;
    if (PlatformViewClient* glView = getGLView()) {
        const float originY = glView->getViewPortRect().origin.y;
        if (originY < 0.0f) {
            info.begin.origin.y += originY;
            info.begin.size.height -= originY;
            info.end.size.height -= originY;
        }
        // Divides by the client's scale, which must not be zero: at scale 2, a 640 x 432 rectangle
        // becomes 320 x 216. With no client the rectangles go out as given.
        const float sx = 1.0f / glView->getScaleX();
        const float sy = 1.0f / glView->getScaleY();
        for (Rect* rect : {&info.begin, &info.end}) {
            rect->setRect(rect->origin.x * sx, rect->origin.y * sy, rect->size.width * sx,
                          rect->size.height * sy);
        }
    }
    IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();
    switch (kind) {
    case WILL_SHOW:
        // Kept before the dispatch, so a delegate may already repost while handling this notice.
        // The rectangles are stored converted and repostKeyboardWillShow sends them as they are.
        _keptShowNotice = true;
        _keptShowBegin = info.begin;
        _keptShowEnd = info.end;
        _keptShowDuration = info.duration;
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case DID_SHOW:
        dispatcher->dispatchKeyboardDidShow(info);
        // Set after the dispatch, so the flag still has its earlier value while delegates run.
        _keyboardShown = true;
        break;
    case WILL_HIDE:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    // Takes DID_HIDE and any other value. The kept notice is dropped last, which ends reposting
    // until the next WILL_SHOW.
    default:
        dispatcher->dispatchKeyboardDidHide(info);
        _keyboardShown = false;
        _keptShowNotice = false;
        break;
    }
}

// Sends the kept notice again, with its duration, for example to a delegate that missed the first
// one. False, with nothing sent, before the first will-show and after a did-hide.
bool PlatformView::repostKeyboardWillShow() {
    if (!_keptShowNotice) return false;
    IMEKeyboardNotificationInfo info;
    info.begin = _keptShowBegin;
    info.end = _keptShowEnd;
    info.duration = _keptShowDuration;
    IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
    return true;
}

// Opens the cycle of four notices. Nothing enforces their order, but the kept notice and the shown
// flag follow from it, so callers should send them as will-show, did-show, will-hide, did-hide.
void PlatformView::injectKeyboardWillShow(const Rect& begin, const Rect& end, float duration) {
    dispatchKeyboard(WILL_SHOW, begin, end, duration);
}

void PlatformView::injectKeyboardDidShow(const Rect& begin, const Rect& end, float duration) {
    dispatchKeyboard(DID_SHOW, begin, end, duration);
}

void PlatformView::injectKeyboardWillHide(const Rect& begin, const Rect& end, float duration) {
    dispatchKeyboard(WILL_HIDE, begin, end, duration);
}

void PlatformView::injectKeyboardDidHide(const Rect& begin, const Rect& end, float duration) {
    dispatchKeyboard(DID_HIDE, begin, end, duration);
}

} // namespace kite
