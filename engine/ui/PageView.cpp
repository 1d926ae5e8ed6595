/*
 * Keeps a row of equally sized pages and moves them together, by drag or by a timed glide. Adding,
 * removing or resizing marks the layout dirty, and doLayout then places the pages around
 * _curPageIdx, whose page sits at x 0. Touches, the view's own or those passed up by child
 * widgets, go through handleMoveLogic to scrollPages while dragging and through handleReleaseLogic
 * on release, which usually starts a glide with scrollToPage. update advances the glide each
 * frame, and its end fires the turning event.
 */
#include "ui/PageView.h"

#include "base/CreateAutoreleased.h"
#include "base/ScriptEngineManager.h"
#include "base/Touch.h"
#include "ui/KeepAlive.h"

#include <cmath>

namespace kite::ui {

namespace {
constexpr float kGlideTime = 0.2f;
} // namespace

PageView* PageView::create() {
    return createAutoreleased<PageView>([](PageView* view) { return view->init(); });
}

Ref* PageView::createInstance() {
    return create();
}

PageView::PageView() {
    setTouchEnabled(true);
}

PageView::~PageView() {
    _leftBoundaryChild = nullptr;
    _rightBoundaryChild = nullptr;
    _pages.clear();
}

std::string PageView::getDescription() const {
    return "PageView";
}

bool PageView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    return true;
}

void PageView::onEnter() {
    // If the script engine handles the event, the base onEnter and scheduleUpdate are both skipped
    // here. Glides depend on update being called.
    if (_scriptType == kScriptTypeJavascript &&
        ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    Layout::onEnter();
    scheduleUpdate();
}

// --- pages ---

void PageView::addPage(Layout* page) {
    if (!page || _pages.contains(page)) return;
    // A node of another parent cannot become a page.
    if (page->getParent() && page->getParent() != this) return;
    if (!page->getParent()) Layout::addChild(page);
    _pages.pushBack(page);
    _doLayoutDirty = true;
}

void PageView::insertPage(Layout* page, int idx) {
    if (idx < 0 || !page || _pages.contains(page)) return;
    if (idx >= static_cast<int>(_pages.size())) {
        addPage(page);
        return;
    }
    if (page->getParent() && page->getParent() != this) return;
    // _curPageIdx is not adjusted: inserting at 0 while page 0 is current makes the new page the
    // current one at the next layout.
    _pages.insert(static_cast<size_t>(idx), page);
    if (!page->getParent()) Layout::addChild(page);
    _doLayoutDirty = true;
}

void PageView::removePage(Layout* page) {
    if (!page) return;
    // Leaving the children and _pages may drop the last references, yet the pointer is still
    // compared with the boundary pages below.
    page->retain();
    removeChild(page, true);
    _pages.eraseObject(page);
    // The boundary pages are not retained: never leave one that is no longer a page.
    if (page == _leftBoundaryChild || page == _rightBoundaryChild) updateBoundaryPages();
    page->release();
    _doLayoutDirty = true;
}

void PageView::removePageAtIndex(ssize_t index) {
    if (Layout* page = getPage(index)) removePage(page);
}

void PageView::removeAllPages() {
    // Iterates over a copy, so a change to _pages while a child is being removed cannot upset the
    // loop.
    Vector<Layout*> pages = _pages;
    for (Layout* page : pages) removeChild(page, true);
    _pages.clear();
    updateBoundaryPages();
    _doLayoutDirty = true;
}

void PageView::addWidgetToPage(Widget* widget, ssize_t idx, bool forceCreate) {
    if (!widget || idx < 0) return;
    if (idx < static_cast<ssize_t>(_pages.size())) {
        _pages.at(static_cast<size_t>(idx))->addChild(widget);
        return;
    }
    if (!forceCreate) return;
    // However far idx lies past the end, a single page is appended: with 2 pages, index 7 creates
    // page 2.
    Layout* page = Layout::create();
    if (!page) return;
    page->setContentSize(_contentSize);
    page->addChild(widget);
    addPage(page);
}

Layout* PageView::getPage(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(_pages.size())) return nullptr;
    return _pages.at(static_cast<size_t>(index));
}

void PageView::updateBoundaryPages() {
    _leftBoundaryChild = _pages.empty() ? nullptr : _pages.front();
    _rightBoundaryChild = _pages.empty() ? nullptr : _pages.back();
}

// --- layout ---

void PageView::setLayoutType(Type) {}

Layout::Type PageView::getLayoutType() const {
    return Type::ABSOLUTE;
}

void PageView::doLayout() {
    if (!_doLayoutDirty) return;
    const float width = _contentSize.width;
    if (_pages.empty()) {
        _curPageIdx = 0;
    } else {
        const ssize_t last = static_cast<ssize_t>(_pages.size()) - 1;
        // Removals can leave the index past the end, so it is pulled back before it serves as the
        // origin. With width 300 and current page 1, three pages land at x -300, 0 and 300.
        if (_curPageIdx > last) _curPageIdx = last;
        if (_curPageIdx < 0) _curPageIdx = 0;
        for (ssize_t i = 0; i <= last; ++i) {
            _pages.at(static_cast<size_t>(i))
                ->setPosition(Vec2(static_cast<float>(i - _curPageIdx) * width, 0));
        }
    }
    for (Layout* page : _pages) page->setContentSize(_contentSize);
    updateBoundaryPages();
    _doLayoutDirty = false;
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    // Right-hand limit for scrollPages: the last page's right edge may not be dragged further left
    // than this.
    _rightBoundary = _contentSize.width;
    _doLayoutDirty = true;
}

// --- moving ---

void PageView::movePages(float dx) {
    for (Layout* page : _pages) {
        const Vec2& at = page->getPosition();
        page->setPosition(Vec2(at.x + dx, at.y));
    }
}

bool PageView::scrollPages(float dx) {
    if (_pages.empty() || !_leftBoundaryChild || !_rightBoundaryChild) return false;
    if (_touchMoveDirection == TouchDirection::LEFT) {
        const float edge = _rightBoundaryChild->getRightBoundary();
        // A step that would pull the last page's edge inside the view is shortened to land exactly
        // on it. With a view 300 wide, the edge at 310 and dx -25, the pages move by -10 and the
        // result is false.
        if (edge + dx <= _rightBoundary) {
            movePages(_rightBoundary - edge);
            return false;
        }
    } else {
        const float edge = _leftBoundaryChild->getLeftBoundary();
        // The mirror case: with the first page's left edge at -8 and dx 20, the pages move by 8
        // only.
        if (edge + dx >= _leftBoundary) {
            movePages(_leftBoundary - edge);
            return false;
        }
    }
    movePages(dx);
    return true;
}

void PageView::scrollToPage(ssize_t idx) {
    Layout* page = getPage(idx);
    if (!page) return;
    // The index changes when the glide starts, not when it ends, so getCurPageIndex already names
    // the target page while the pages are still moving.
    _curPageIdx = idx;
    _autoScrollDistance = -page->getPosition().x;
    // The speed is chosen so that any distance takes the same time: a page at x 150 gives distance
    // -150 and speed 750, one at x -60 gives distance 60 and speed 300.
    _autoScrollSpeed = std::fabs(_autoScrollDistance) / kGlideTime;
    _autoScrollDirection = _autoScrollDistance > 0 ? AutoScrollDirection::RIGHT : AutoScrollDirection::LEFT;
    _isAutoScrolling = true;
}

void PageView::autoScroll(float dt) {
    const float step = _autoScrollSpeed * dt;
    if (_autoScrollDirection == AutoScrollDirection::RIGHT) {
        // _autoScrollDistance is signed and shrinks towards 0. The last step moves by what remains
        // instead of the full step, so a long frame cannot overshoot the page.
        if (_autoScrollDistance - step <= 0) {
            scrollPages(_autoScrollDistance);
            _autoScrollDistance = 0;
            _isAutoScrolling = false;
        } else {
            _autoScrollDistance -= step;
            scrollPages(step);
        }
    } else {
        if (_autoScrollDistance + step >= 0) {
            scrollPages(_autoScrollDistance);
            _autoScrollDistance = 0;
            _isAutoScrolling = false;
        } else {
            _autoScrollDistance += step;
            scrollPages(-step);
        }
    }
    // Runs after the state is settled, so a listener that calls scrollToPage starts a new glide
    // that nothing here overwrites.
    if (!_isAutoScrolling) pageTurningEvent();
}

void PageView::update(float dt) {
    // The listeners called at the end of a glide may release this view, so it is held for the
    // whole step.
    KeepAlive hold(this);
    if (_isAutoScrolling) autoScroll(dt);
}

// --- touches ---

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    return Layout::onTouchBegan(touch, event);
}

void PageView::onTouchMoved(Touch* touch, Event*) {
    KeepAlive hold(this);
    handleMoveLogic(touch);
    // The pages have already moved when the parent hears of the drag, and moveEvent comes last.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    KeepAlive hold(this);
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    KeepAlive hold(this);
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch);
}

void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    KeepAlive holdThis(this);
    KeepAlive holdSender(sender);
    switch (event) {
    case TouchEventType::BEGAN:
        break;
    case TouchEventType::MOVED:
        // A child's touch becomes a page drag once it is more than 5 units from its start
        // horizontally: from x 100, 95 does nothing and 94 scrolls. The child then loses its
        // highlight. Since handleMoveLogic uses the touch's latest delta, the distance covered
        // before that is not made up.
        if (std::fabs(sender->getTouchBeganPosition().x - touch->getLocation().x) > _childFocusCancelOffset) {
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        handleReleaseLogic(touch);
        break;
    }
}

void PageView::handleMoveLogic(Touch* touch) {
    const float dx = touch->getLocation().x - touch->getPreviousLocation().x;
    // With dx 0 the last direction stays, and scrollPages uses it to choose the edge to clamp at.
    if (dx < 0) {
        _touchMoveDirection = TouchDirection::LEFT;
    } else if (dx > 0) {
        _touchMoveDirection = TouchDirection::RIGHT;
    }
    scrollPages(dx);
}

void PageView::handleReleaseLogic(Touch*) {
    Layout* current = getPage(_curPageIdx);
    if (!current) return;
    const float x = current->getPosition().x;
    const float half = _contentSize.width / 2.0f;
    const ssize_t last = static_cast<ssize_t>(_pages.size()) - 1;
    // With a width of 300, a page at x -150 or beyond turns to the next one, and one at 150 or
    // beyond to the previous.
    if (x <= -half) {
        if (_curPageIdx >= last) {
            // There is no further page on this side, so the pages go straight back, without a
            // glide or an event.
            scrollPages(-x);
        } else {
            scrollToPage(_curPageIdx + 1);
        }
    } else if (x >= half) {
        if (_curPageIdx <= 0) {
            scrollPages(-x);
        } else {
            scrollToPage(_curPageIdx - 1);
        }
    } else {
        // Returning to the same page is a glide too, so its end also reports TURNING. With the
        // page already at x 0 the distance is 0 and the next update finishes it.
        scrollToPage(_curPageIdx);
    }
}

// --- events ---

void PageView::addEventListenerPageView(Ref* target, Selector selector) {
    _pageViewEventListener.reset(target);
    _pageViewEventSelector = selector;
}

void PageView::addEventListener(const ccPageViewCallback& callback) {
    _eventCallback = callback;
}

void PageView::pageTurningEvent() {
    KeepAlive hold(this);
    Ref* target = _pageViewEventListener.get();
    if (target && _pageViewEventSelector)
        (target->*_pageViewEventSelector)(this, static_cast<int>(EventType::TURNING));
    if (_eventCallback) {
        // Calls a copy, because the callback may replace _eventCallback and would otherwise
        // destroy the function while it runs.
        ccPageViewCallback callback = _eventCallback;
        callback(this, EventType::TURNING);
    }
}

// --- cloning ---

Widget* PageView::createCloneInstance() {
    return create();
}

void PageView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model) return;
    Layout::copySpecialProperties(widget);
    _eventCallback = model->_eventCallback;
    _pageViewEventListener = model->_pageViewEventListener;
    _pageViewEventSelector = model->_pageViewEventSelector;
}

void PageView::copyClonedWidgetChildren(Widget* widget) {
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model) return;
    for (Layout* page : model->_pages) {
        // Goes through addPage so that each copy becomes both a child and an entry in _pages.
        // Children of the model that are not pages are not cloned here.
        if (auto* copy = dynamic_cast<Layout*>(page->clone())) addPage(copy);
    }
}

} // namespace kite::ui
