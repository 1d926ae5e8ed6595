/*
 * Maps between a surface measured in pixels and a design space chosen by the application, and
 * feeds platform touches and keys to an event dispatcher. A chosen design size and policy give two
 * scales and a centred viewport rectangle; viewport, scissor and touch conversions all use these,
 * so they hold only after the design size is set. Touch slots are shared by all views in the
 * process, and each live touch keeps its slot from begin until end or cancel. The concrete view
 * holds a reference to its platform view, and ending it shuts down the frame driver before letting
 * that view go.
 */
#include "core/GLView.h"

#include "base/EventKeyboard.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/FrameDriver.h"
#include "platform/DeviceProfile.h"
#include "platform/PlatformView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace kite {

namespace {

// The process-wide touch slots: slot i is live when bit i of s_indexBitsUsed is set.
Touch* s_touches[GLViewProtocol::MAX_TOUCHES] = {};
uint32_t s_indexBitsUsed = 0;
// Platform touch id to slot index. An entry is added and erased together with its slot and its
// bit, so the three must change together.
std::map<intptr_t, int> s_touchIdReorderMap;

// Claims the lowest free slot, or returns -1 when all are taken. With slots 0 and 2 in use (bits
// 101) it returns 1 and leaves 111. The mask has 32 bits, which bounds how far MAX_TOUCHES can
// grow.
int takeUnusedIndex() {
    for (int i = 0; i < GLViewProtocol::MAX_TOUCHES; ++i) {
        const uint32_t bit = 1u << i;
        if (!(s_indexBitsUsed & bit)) {
            s_indexBitsUsed |= bit;
            return i;
        }
    }
    return -1;
}

// Clears the bit only; the caller empties the slot and erases the id's map entry.
void freeIndex(int index) {
    s_indexBitsUsed &= ~(1u << index);
}

} // namespace

GLViewProtocol::~GLViewProtocol() = default;

void GLViewProtocol::setFrameSize(float width, float height) {
    _designResolutionSize = _screenSize = Size(width, height);
}

Size GLViewProtocol::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    }
    return _designResolutionSize;
}

// Half of the cropped design area, since the crop is equal on both sides: in the 480x320 example
// above, (320 - 270.4) / 2 puts the origin at about (0, 24.8).
Vec2 GLViewProtocol::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2.0f,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2.0f);
    }
    return Vec2(0.0f, 0.0f);
}

Rect GLViewProtocol::getVisibleRect() const {
    return Rect(getVisibleOrigin(), getVisibleSize());
}

void GLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width == 0.0f || height == 0.0f) return;
    _designResolutionSize.setSize(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

// Derives scales and viewport from the screen and design sizes. If either has no area it returns
// early, keeping the previous scales and viewport and avoiding a division by zero.
void GLViewProtocol::updateDesignResolutionSize() {
    if (!(_screenSize.width > 0 && _screenSize.height > 0 && _designResolutionSize.width > 0 &&
          _designResolutionSize.height > 0)) {
        return;
    }
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;

    // The separate axis scales would stretch the picture, which EXACT_FIT and UNKNOWN keep. The
    // other policies use one scale for both axes: for 1136x640 over 480x320 the candidates are
    // 2.367 and 2, so NO_BORDER takes 2.367 and fills the screen, while SHOW_ALL takes 2 and
    // leaves bars.
    switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::SHOW_ALL:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        // The free dimension of the design size is overwritten to match the screen's shape: with
        // scale 2, a width of 1136 pixels becomes 568. Rounding up means the viewport covers the
        // screen, overshooting by less than one design unit.
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::UNKNOWN:
        break;
    }

    const float viewPortW = _designResolutionSize.width * _scaleX;
    const float viewPortH = _designResolutionSize.height * _scaleY;
    // Centres the scaled design area. In the same example SHOW_ALL gives 960x640 at x = 88, and
    // NO_BORDER gives a height of 757.3 at y = -58.7, so a negative origin is normal.
    _viewPortRect.setRect((_screenSize.width - viewPortW) / 2.0f, (_screenSize.height - viewPortH) / 2.0f,
                          viewPortW, viewPortH);

    // Checked first so that resizing a view does not bring a Director into being.
    if (Director::hasInstance()) {
        Director* director = Director::getInstance();
        director->setWinSize(_designResolutionSize);
        director->createStatsLabel();
        director->setGLDefaultValues();
    }
}

// Design units to pixels: the position is scaled and shifted by the viewport origin, the size only
// scaled. With scale 2 and origin x 88, x = 10 becomes pixel 108. The casts drop fractions.
void GLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
               static_cast<GLsizei>(h * _scaleY));
}

void GLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
              static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
              static_cast<GLsizei>(h * _scaleY));
}

bool GLViewProtocol::isScissorEnabled() {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

// The inverse of setScissorInPoints, read back from GL. Because that call truncates to whole
// pixels, the result can differ slightly from what was set.
Rect GLViewProtocol::getScissorRect() {
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX, (box[1] - _viewPortRect.origin.y) / _scaleY,
                box[2] / _scaleX, box[3] / _scaleY);
}

int GLViewProtocol::getLiveTouchCount() {
    int count = 0;
    // Each pass clears the lowest set bit, so the loop runs once per live touch: 10110 takes three
    // passes.
    for (uint32_t bits = s_indexBitsUsed; bits; bits &= bits - 1) ++count;
    return count;
}

// The pointer must come from an EventTouch itself, not from a base class pointer, because the cast
// from void adjusts nothing.
void GLViewProtocol::dispatchTouchEvent(void* event) {
    EventDispatcher* dispatcher = _eventDispatcher;
    if (!dispatcher) dispatcher = Director::getInstance()->getEventDispatcher();
    if (dispatcher) dispatcher->dispatchEvent(static_cast<EventTouch*>(event));
}

void GLViewProtocol::handleKey(int keyCode, bool pressed) {
    EventDispatcher* dispatcher = _eventDispatcher;
    if (!dispatcher) dispatcher = Director::getInstance()->getEventDispatcher();
    EventKeyboard event(keyCode, pressed);
    if (dispatcher) dispatcher->dispatchEvent(&event);
}

void GLViewProtocol::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    EventTouch touchEvent;
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        // An id that is already down is ignored, so it cannot take a second slot.
        if (s_touchIdReorderMap.count(ids[i])) continue;
        const int index = takeUnusedIndex();
        // With all slots taken the touch is dropped. It gets no map entry, so its later moves and
        // its end are ignored too.
        if (index < 0) continue;
        auto* touch = new Touch();
        // Pixels to design units: with scale 2 and origin x 88, pixel 108 becomes 10. The
        // positions count from the top while GL counts from the bottom, but the viewport is
        // centred, so the same y margin serves both.
        touch->setTouchInfo(index, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        // The slot keeps the reference from new; handleTouchesOfEndOrCancel releases it.
        s_touches[index] = touch;
        s_touchIdReorderMap[ids[i]] = index;
        touches.push_back(touch);
    }
    if (touches.empty()) return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(EventTouch::EventCode::BEGAN);
    dispatchTouchEvent(&touchEvent);
}

// Updates the live touches in place and sends them as one event. Ids without a map entry are
// skipped, and nothing is dispatched if none remain.
void GLViewProtocol::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    EventTouch touchEvent;
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto found = s_touchIdReorderMap.find(ids[i]);
        if (found == s_touchIdReorderMap.end()) continue;
        Touch* touch = s_touches[found->second];
        if (!touch) return;
        touch->setTouchInfo(found->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        touches.push_back(touch);
    }
    if (touches.empty()) return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(EventTouch::EventCode::MOVED);
    dispatchTouchEvent(&touchEvent);
}

// Shared by end and cancel; code is the EventCode to send. Slots and ids are given up before the
// dispatch, so listeners already see the lower live count and a new touch can reuse the slot. The
// references are released only afterwards, because the event carries the touch pointers.
void GLViewProtocol::handleTouchesOfEndOrCancel(int code, int num, const intptr_t ids[], const float xs[],
                                                const float ys[]) {
    EventTouch touchEvent;
    std::vector<Touch*> touches;
    bool broken = false;
    for (int i = 0; i < num && !broken; ++i) {
        auto found = s_touchIdReorderMap.find(ids[i]);
        if (found == s_touchIdReorderMap.end()) continue;
        const int index = found->second;
        Touch* touch = s_touches[index];
        if (!touch) {
            broken = true;
            break;
        }
        touch->setTouchInfo(index, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        touches.push_back(touch);
        s_touches[index] = nullptr;
        freeIndex(index);
        s_touchIdReorderMap.erase(found);
    }
    if (!broken && !touches.empty()) {
        touchEvent.setTouches(touches);
        touchEvent.setEventCode(static_cast<EventTouch::EventCode>(code));
        dispatchTouchEvent(&touchEvent);
    }
    // The slots are already cleared: their references go even when nothing was dispatched.
    for (Touch* touch : touches) touch->release();
}

void GLViewProtocol::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLViewProtocol::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::CANCELLED), num, ids, xs, ys);
}

GLView* GLView::createWithPlatformView(PlatformView* view) {
    auto* glView = new GLView();
    // On failure the view has taken no platform view, so releasing the sole reference is all the
    // cleanup needed.
    if (!glView->initWithPlatformView(view)) {
        glView->release();
        return nullptr;
    }
    glView->autorelease();
    return glView;
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    (void)viewName;
    (void)frameZoomFactor;
    PlatformView* view = PlatformView::create(rect, platform::deviceProfile().contentScale);
    if (!view) return nullptr;
    GLView* glView = createWithPlatformView(view);
    if (glView) glView->setKeyboardSimulated(true);
    return glView;
}

// The device profile's main screen, in points at its content scale.
GLView* GLView::create(const std::string& viewName) {
    const platform::DeviceProfile& profile = platform::deviceProfile();
    const float scale = profile.contentScale;
    // Pixels divided by the scale give points: 1136 pixels at scale 2 are 568 points.
    return createWithRect(viewName, Rect(0.0f, 0.0f, static_cast<float>(profile.screenWidth) / scale,
                                         static_cast<float>(profile.screenHeight) / scale));
}

GLView* GLView::createWithFullScreen(const std::string& viewName) {
    return create(viewName);
}

// Every check precedes the retain and the back pointer, so a refused platform view is left
// untouched. The design size starts equal to the frame size, which fits the initial scales of 1.
bool GLView::initWithPlatformView(PlatformView* view) {
    if (!view) return false;
    const auto width = static_cast<float>(view->getWidth());
    const auto height = static_cast<float>(view->getHeight());
    if (width <= 0.0f || height <= 0.0f) return false;
    view->retain();
    _platformView = view;
    _platformView->setGLView(this);
    _designResolutionSize = _screenSize = Size(width, height);
    return true;
}

GLView::~GLView() {
    // A view that was never ended gives up its platform view only; what drives the frames belongs
    // to the Director's view, which ends it.
    releasePlatformView();
}

// The driver goes first so that its timer is stopped before the platform view is given up. Called
// from inside a running tick, this defers the driver's deletion until its run returns.
void GLView::end() {
    FrameDriver::destroy();
    releasePlatformView();
}

void GLView::releasePlatformView() {
    if (!_platformView) return;
    // Another GLView may have been attached to the same platform view since; its back pointer must
    // survive. This comes before the release, which may drop the last reference.
    if (_platformView->getGLView() == this) _platformView->setGLView(nullptr);
    _platformView->release();
    _platformView = nullptr;
}

void GLView::swapBuffers() {
    if (_platformView) _platformView->swapBuffers();
}

namespace {

// The simulated keyboard: the width of the surface, 162 points high in landscape and 216 in
// portrait, sliding in from the bottom edge in a quarter of a second.
constexpr float kKeyboardSlideSeconds = 0.25f;

// Posts the will and did notices back to back; the slide time is only passed along, not waited
// for. At scale 2 the landscape height is 324 pixels, and the hidden frame lies that far below the
// bottom edge.
void postKeyboardNotices(PlatformView* view, bool show) {
    const platform::DeviceOrientation orientation = platform::deviceProfile().orientation;
    const bool landscape = orientation == platform::DeviceOrientation::LANDSCAPE_LEFT ||
                           orientation == platform::DeviceOrientation::LANDSCAPE_RIGHT;
    const float height = (landscape ? 162.0f : 216.0f) * view->getContentScaleFactor();
    const auto width = static_cast<float>(view->getWidth());
    const Rect shown(0.0f, 0.0f, width, height);
    const Rect hidden(0.0f, -height, width, height);
    if (show) {
        view->injectKeyboardWillShow(hidden, shown, kKeyboardSlideSeconds);
        view->injectKeyboardDidShow(hidden, shown, kKeyboardSlideSeconds);
    } else {
        view->injectKeyboardWillHide(shown, hidden, kKeyboardSlideSeconds);
        view->injectKeyboardDidHide(shown, hidden, kKeyboardSlideSeconds);
    }
}

} // namespace

void GLView::setIMEKeyboardState(bool open) {
    if (!_platformView) return;
    if (open) {
        const bool responder = _platformView->becomeFirstResponder();
        // The shown check keeps a repeated open from posting the show notices twice; the closing
        // branch likewise posts only for a keyboard that is up.
        if (_keyboardSimulated && responder && !_platformView->isKeyboardShown())
            postKeyboardNotices(_platformView, true);
    } else {
        _platformView->resignFirstResponder();
        if (_keyboardSimulated && _platformView->isKeyboardShown()) postKeyboardNotices(_platformView, false);
    }
}

bool GLView::isKeyboardShown() const {
    return _platformView && _platformView->isKeyboardShown();
}

void GLView::doAnimationWhenKeyboardMove(float duration, float distance) {
    // Only the shift and duration are recorded here, for the getters. A NaN distance fails the
    // comparison and also gives 0.
    _keyboardShift = distance > 0.0f ? distance : 0.0f;
    _keyboardShiftDuration = duration;
}

void GLView::doAnimationWhenAnotherEditBeClicked() {
    if (_platformView) _platformView->repostKeyboardWillShow();
}

// Falls back to 1 once the platform view has been given up.
float GLView::getContentScaleFactor() const {
    return _platformView ? _platformView->getContentScaleFactor() : 1.0f;
}

} // namespace kite
