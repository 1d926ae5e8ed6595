#pragma once

#include "base/Ref.h"
#include "math/Geometry.h"
#include "platform/PlatformViewClient.h"

#include <cstdint>
#include <string>

namespace kite {

class PlatformView;
class EventDispatcher;

enum class ResolutionPolicy {
    EXACT_FIT = 0,
    NO_BORDER = 1,
    SHOW_ALL = 2,
    FIXED_HEIGHT = 3,
    FIXED_WIDTH = 4,
    UNKNOWN = 5,
};

// The surface's frame size in pixels and the application's design resolution, with the scales,
// viewport and visible area derived from them; turns platform touches into engine touches.
class GLViewProtocol : public PlatformViewClient {
public:
    // At most this many touches are alive at once, across all GL views.
    static constexpr int MAX_TOUCHES = 5;

    GLViewProtocol() = default;
    virtual ~GLViewProtocol();
    GLViewProtocol(const GLViewProtocol&) = delete;
    GLViewProtocol& operator=(const GLViewProtocol&) = delete;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual void pollInputEvents() {}

    virtual const Size& getFrameSize() const { return _screenSize; }
    // Frame and design size both become (width, height); nothing is recomputed.
    virtual void setFrameSize(float width, float height);
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;
    // A zero width or height is refused.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect();
    virtual void setViewName(const std::string& viewName) { _viewName = viewName; }

    // Parallel arrays of platform ids and pixel positions (origin top left).
    void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) override;
    void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) override;
    void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) override;
    void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) override;
    // A keyboard event to the same dispatcher as the touches.
    void handleKey(int keyCode, bool pressed) override;

    const std::string& getViewName() const { return _viewName; }
    const Rect& getViewPortRect() const override { return _viewPortRect; }
    float getScaleX() const override { return _scaleX; }
    float getScaleY() const override { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    void updateDesignResolutionSize();

    // Where touch events go; null (the default) means the Director's event dispatcher.
    void setEventDispatcher(EventDispatcher* dispatcher) { _eventDispatcher = dispatcher; }

    // Number of touch slots in use (process-wide).
    static int getLiveTouchCount();

protected:
    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;

private:
    void handleTouchesOfEndOrCancel(int code, int num, const intptr_t ids[], const float xs[],
                                    const float ys[]);
    void dispatchTouchEvent(void* event);

    EventDispatcher* _eventDispatcher = nullptr;
};

// The GL view over the Linux platform view.
class GLView : public GLViewProtocol, public Ref {
public:
    // Autoreleased, or null when the platform view is null or has no area.
    static GLView* createWithPlatformView(PlatformView* view);
    // A new platform view with that frame (points) at the device profile's content scale; name and
    // zoom factor are not used.
    static GLView* createWithRect(const std::string& viewName, const Rect& rect,
                                  float frameZoomFactor = 1.0f);
    // A view of the device profile's screen (the main screen): its pixels at its content scale.
    static GLView* create(const std::string& viewName);
    // As create: the main screen is the whole screen.
    static GLView* createWithFullScreen(const std::string& viewName);

    ~GLView() override;

    void end() override;
    bool isOpenGLReady() override { return _platformView != nullptr; }
    void swapBuffers() override;
    // Asks the platform view to be the first responder, or to resign; with the simulated
    // keyboard on, the keyboard's show and hide notices follow.
    void setIMEKeyboardState(bool open) override;
    // Whether setIMEKeyboardState posts the keyboard's notices itself (the factories' and the
    // application's views), or they come only from the platform view's injection calls.
    void setKeyboardSimulated(bool simulated) { _keyboardSimulated = simulated; }
    bool isKeyboardSimulated() const { return _keyboardSimulated; }
    float getContentScaleFactor() const;
    // Between the platform's did-show and did-hide keyboard notices.
    bool isKeyboardShown() const;
    // Moves the view up by the distance (design points) for the keyboard; 0 or less puts it back.
    void doAnimationWhenKeyboardMove(float duration, float distance);
    // The current upward shift in design points, and the seconds its move was given.
    float getKeyboardShift() const { return _keyboardShift; }
    float getKeyboardShiftDuration() const { return _keyboardShiftDuration; }
    // Posts the kept keyboard-show notice again, so that the keyboard adjustments run again.
    void doAnimationWhenAnotherEditBeClicked();

    PlatformView* getPlatformView() const { return _platformView; }

private:
    GLView() = default;
    bool initWithPlatformView(PlatformView* view);
    void releasePlatformView();

    PlatformView* _platformView = nullptr;
    float _keyboardShift = 0.0f;
    float _keyboardShiftDuration = 0.0f;
    bool _keyboardSimulated = false;
};

} // namespace kite
