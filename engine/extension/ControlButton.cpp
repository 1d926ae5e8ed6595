/*
 * Builds and runs a push button whose title text, title colour, label node and background sprite
 * are kept in tables keyed by control state. Setters change a table entry and, when it belongs to
 * the current state, ask for a layout; the layout looks up the parts for that state, sizes them
 * and makes them visible. Touch callbacks switch the button between normal and highlighted, which
 * runs a layout and a short zoom, and then tell listeners what happened. Nothing is laid out until
 * the shared initialiser has run, and the other initialisers and the factories all lead to it.
 */
#include "extension/ControlButton.h"

#include "2d/text/Label.h"
#include "actions/ScaleActions.h"
#include "core/LabelProtocol.h"
#include "extension/ControlUtils.h"

namespace kite::extension {

namespace {

int key(Control::State state) {
    return static_cast<int>(state);
}

// The font getters return a reference, so when there is no Label to ask they need a string that
// outlives the call.
const std::string kEmpty;

} // namespace

ControlButton* ControlButton::create() {
    auto* button = new ControlButton();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

namespace {

// Runs the initialiser, then either deletes the button and returns null or hands it to the
// autorelease pool. A caller that wants to keep the result must retain it or add it to a parent.
// The lambdas passed in capture their arguments by reference, which holds because they are called
// before this returns.
template <class Init>
ControlButton* finish(ControlButton* button, Init init) {
    if (!init(button)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

} // namespace

ControlButton* ControlButton::create(Node* label, Scale9Sprite* backgroundSprite) {
    return finish(new ControlButton(), [&](ControlButton* b) {
        return b->initWithLabelAndBackgroundSprite(label, backgroundSprite);
    });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize) {
    return finish(new ControlButton(), [&](ControlButton* b) {
        return b->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize);
    });
}

ControlButton* ControlButton::create(Scale9Sprite* backgroundSprite) {
    return finish(new ControlButton(),
                  [&](ControlButton* b) { return b->initWithBackgroundSprite(backgroundSprite); });
}

// Balances the retains taken by setTitleLabel and setBackgroundSprite, which are separate from the
// entries held in the tables.
ControlButton::~ControlButton() {
    if (_titleLabel) _titleLabel->release();
    if (_backgroundSprite) _backgroundSprite->release();
}

bool ControlButton::init() {
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Helvetica", 12),
                                            Scale9Sprite::create());
}

// Fails before touching the base class when either part is null or the label does not implement
// LabelProtocol, since the starting title is read through that interface.
bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* backgroundSprite) {
    if (label == nullptr || backgroundSprite == nullptr) return false;
    auto* text = dynamic_cast<LabelProtocol*>(label);
    if (text == nullptr) return false;
    if (!Control::init()) return false;
    _isPushed = false;
    // Opens the gate in needsLayout, so the setters below can lay out from here on.
    _parentInited = true;
    setAdjustBackgroundImage(true);
    setPreferredSize(Size::ZERO);
    _zoomOnTouchDown = true;
    _scaleRatio = 1.1f;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // These two calls only set the current parts. A layout replaces them with whatever the tables
    // hold, or null, so the ForState calls further down are what make the label and background
    // last.
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);
    setColor(Color3B::WHITE);
    setOpacity(255);
    setOpacityModifyRGB(true);
    setTitleForState(text->getString(), State::NORMAL);
    // The label's own colour becomes the NORMAL title colour, because each layout paints the label
    // from the colour table.
    setTitleColorForState(label->getColor(), State::NORMAL);
    setTitleLabelForState(label, State::NORMAL);
    setBackgroundSpriteForState(backgroundSprite, State::NORMAL);
    setLabelAnchorPoint(Vec2(0.5f, 0.5f));
    needsLayout();
    return true;
}

bool ControlButton::initWithBackgroundSprite(Scale9Sprite* sprite) {
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Arial", 30), sprite);
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                        float fontSize) {
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont(title, fontName, fontSize),
                                            Scale9Sprite::create());
}

// Looks for the state's own title, then the NORMAL one, and gives an empty string when neither
// exists.
std::string ControlButton::getTitleForState(State state) {
    auto it = _titleDispatchTable.find(key(state));
    if (it != _titleDispatchTable.end()) return it->second;
    it = _titleDispatchTable.find(key(State::NORMAL));
    return it != _titleDispatchTable.end() ? it->second : std::string();
}

void ControlButton::setTitleForState(const std::string& title, State state) {
    _titleDispatchTable.erase(key(state));
    if (!title.empty()) _titleDispatchTable[key(state)] = title;
    // Other states need no work now: their entries are read when the button enters them.
    if (getState() == state) needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const {
    auto it = _titleColorDispatchTable.find(key(state));
    if (it != _titleColorDispatchTable.end()) return it->second;
    it = _titleColorDispatchTable.find(key(State::NORMAL));
    return it != _titleColorDispatchTable.end() ? it->second : Color3B::WHITE;
}

void ControlButton::setTitleColorForState(const Color3B& color, State state) {
    _titleColorDispatchTable[key(state)] = color;
    if (getState() == state) needsLayout();
}

// Null means that neither the state nor NORMAL has a label, so callers must check the result.
Node* ControlButton::getTitleLabelForState(State state) {
    if (Node* label = _titleLabelDispatchTable.at(key(state))) return label;
    return _titleLabelDispatchTable.at(key(State::NORMAL));
}

// Replaces the state's label node. The old one is taken out of the node tree before its table
// entry goes, and a null label stops there, leaving the state to fall back to NORMAL.
void ControlButton::setTitleLabelForState(Node* label, State state) {
    if (Node* previous = _titleLabelDispatchTable.at(key(state))) {
        removeChild(previous, true);
        _titleLabelDispatchTable.erase(key(state));
    }
    if (label == nullptr) return;
    _titleLabelDispatchTable.insert(key(state), label);
    // Labels of all states are children at the same time, so a new one starts hidden and waits for
    // a layout to show it.
    label->setVisible(false);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Drawn at order 1, above the backgrounds, which are added at the default order.
    addChild(label, 1);
    if (getState() == state) needsLayout();
}

// Builds a new label at size 12 whatever size the old one had, so set the font first and the size
// afterwards.
void ControlButton::setTitleTTFForState(const std::string& fontName, State state) {
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, 12), state);
}

const std::string& ControlButton::getTitleTTFForState(State state) {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : kEmpty;
}

// Works on the label found by the lookup. A state without its own label therefore resizes the
// NORMAL label, which every other state that falls back to it shares. No layout is run here.
void ControlButton::setTitleTTFSizeForState(float size, State state) {
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state))) label->setSystemFontSize(size);
}

float ControlButton::getTitleTTFSizeForState(State state) {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontSize() : 0.0f;
}

// If the font cannot be loaded and no label comes back, the present label stays in place.
void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state) {
    Label* label = Label::createWithBMFont(fntFile, getTitleForState(state));
    if (label) setTitleLabelForState(label, state);
}

const std::string& ControlButton::getTitleBMFontForState(State state) {
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBMFontFilePath() : kEmpty;
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) {
    if (Scale9Sprite* sprite = _backgroundSpriteDispatchTable.at(key(state))) return sprite;
    return _backgroundSpriteDispatchTable.at(key(State::NORMAL));
}

// Swaps the state's background in the same way as setTitleLabelForState swaps a label: old child
// out, new child in and hidden, then a layout if the state is showing. A null sprite only clears
// the entry.
void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, State state) {
    const Size oldPreferredSize = _preferredSize;
    if (Scale9Sprite* previous = _backgroundSpriteDispatchTable.at(key(state))) {
        removeChild(previous, true);
        _backgroundSpriteDispatchTable.erase(key(state));
    }
    if (sprite == nullptr) return;
    _backgroundSpriteDispatchTable.insert(key(state), sprite);
    sprite->setVisible(false);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(sprite);
    if (_preferredSize.width != 0 || _preferredSize.height != 0) {
        // A changed size first, so the sprite lays out again for the final one.
        if (oldPreferredSize.equals(_preferredSize)) {
            sprite->setPreferredSize(Size(_preferredSize.width + 1, _preferredSize.height + 1));
        }
        sprite->setPreferredSize(_preferredSize);
    }
    if (getState() == state) needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state) {
    if (Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(spriteFrame)) {
        setBackgroundSpriteForState(sprite, state);
    }
}

void ControlButton::setMargins(int marginH, int marginV) {
    _marginV = marginV;
    _marginH = marginH;
    needsLayout();
}

// Retains the new label before releasing the old one, so passing the label already held cannot
// destroy it in between.
void ControlButton::setTitleLabel(Node* label) {
    if (label) label->retain();
    if (_titleLabel) _titleLabel->release();
    _titleLabel = label;
}

void ControlButton::setBackgroundSprite(Scale9Sprite* sprite) {
    if (sprite) sprite->retain();
    if (_backgroundSprite) _backgroundSprite->release();
    _backgroundSprite = sprite;
}

void ControlButton::setPreferredSize(const Size& size) {
    if (size.width == 0 && size.height == 0) {
        _doesAdjustBackgroundImage = true;
    } else {
        _doesAdjustBackgroundImage = false;
        // The size goes to the backgrounds of all states, not just the visible one, so that the
        // button keeps its size when the state changes.
        for (auto& entry : _backgroundSpriteDispatchTable) entry.second->setPreferredSize(size);
    }
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& point) {
    _labelAnchorPoint = point;
    if (_titleLabel) _titleLabel->setAnchorPoint(point);
}

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    _doesAdjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    needsLayout();
}

void ControlButton::setSelected(bool selected) {
    Control::setSelected(selected);
    needsLayout();
}

// Switches state, lays out for it and starts the zoom. Touch handling calls this both when a press
// begins and when it ends.
void ControlButton::setHighlighted(bool highlighted) {
    // Set before the base call and the layout, because the layout picks its parts by _state.
    _state = highlighted ? State::HIGHLIGHTED : State::NORMAL;
    Control::setHighlighted(highlighted);
    // A quick press and release would otherwise leave two zooms pulling the scale towards
    // different targets.
    if (Action* zoom = getActionByTag(kZoomActionTag)) stopAction(zoom);
    needsLayout();
    if (_zoomOnTouchDown) {
        // The target is an absolute scale: with a ratio of 1.1 the press grows to 1.1 and the
        // release returns to 1.0, replacing any scale set on the button from outside. A disabled
        // or selected button also goes to 1.0.
        const float scale = (isHighlighted() && isEnabled() && !isSelected()) ? _scaleRatio : 1.0f;
        Action* zoomAction = ScaleTo::create(0.05f, scale);
        zoomAction->setTag(kZoomActionTag);
        runAction(zoomAction);
    }
}

// Brings the children and the content size into line with _state. It picks the title, colour,
// label and background, sizes the background, takes the union of both boxes as the button's size,
// and centres both parts in it. Before initialisation it does nothing.
void ControlButton::needsLayout() {
    if (!_parentInited) return;
    // The outgoing parts are hidden first, since the new state may use different nodes and the old
    // ones would stay on screen.
    if (_titleLabel) _titleLabel->setVisible(false);
    if (_backgroundSprite) _backgroundSprite->setVisible(false);
    setLabelAnchorPoint(_labelAnchorPoint);

    _currentTitle = getTitleForState(_state);
    _currentTitleColor = getTitleColorForState(_state);
    setTitleLabel(getTitleLabelForState(_state));

    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    // With no title stored for this state or NORMAL, the label keeps the text it already has.
    if (auto* text = dynamic_cast<LabelProtocol*>(_titleLabel); text && !_currentTitle.empty()) {
        text->setString(_currentTitle);
    }
    if (_titleLabel) {
        _titleLabel->setColor(_currentTitleColor);
        _titleLabel->setPosition(centre);
    }
    setBackgroundSprite(getBackgroundSpriteForState(_state));
    if (_backgroundSprite) _backgroundSprite->setPosition(centre);

    const Size titleSize = _titleLabel ? _titleLabel->getBoundingBox().size : Size::ZERO;
    if (_backgroundSprite) {
        // In adjusting mode the background wraps the title. A title of 60 by 20 with the default
        // margins of 8 and 2 gives 60 + 16 = 76 by 20 + 4 = 24.
        if (_doesAdjustBackgroundImage) {
            _backgroundSprite->setContentSize(
                Size(titleSize.width + 2.0f * _marginH, titleSize.height + 2.0f * _marginV));
        } else {
            Size preferred = _backgroundSprite->getPreferredSize();
            // A preferred dimension of zero or less is taken from the title: a preferred size of
            // (100, 0) with a title 20 high gives 100 by 20.
            if (preferred.width <= 0) preferred.width = titleSize.width;
            if (preferred.height <= 0) preferred.height = titleSize.height;
            _backgroundSprite->setContentSize(preferred);
        }
    }

    // Both boxes share a centre when their anchors are in the middle, so the union is the larger
    // width by the larger height. A 60 by 20 title on a 40 by 40 background makes the button 60 by
    // 40.
    const Rect rectTitle = _titleLabel ? _titleLabel->getBoundingBox() : Rect::ZERO;
    const Rect rectBackground = _backgroundSprite ? _backgroundSprite->getBoundingBox() : Rect::ZERO;
    const Rect maxRect = ControlUtils::rectUnion(rectTitle, rectBackground);
    setContentSize(maxRect.size);

    // The content size has just changed, so the centre used earlier no longer applies and both
    // parts are placed again.
    const Vec2 newCentre(_contentSize.width / 2, _contentSize.height / 2);
    if (_titleLabel) {
        _titleLabel->setPosition(newCentre);
        _titleLabel->setVisible(true);
    }
    if (_backgroundSprite) {
        _backgroundSprite->setPosition(newCentre);
        _backgroundSprite->setVisible(true);
    }
}

// Returning false declines the touch, so no moved or ended call follows for it.
bool ControlButton::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents()) return false;
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

// Compares where the finger is with whether the button is highlighted. Dragging out sends
// DRAG_EXIT once, further moves outside send DRAG_OUTSIDE, coming back sends DRAG_ENTER once, and
// moves inside then send DRAG_INSIDE.
void ControlButton::onTouchMoved(Touch* touch, Event*) {
    // A button disabled or selected during a press loses its highlight and sends no drag events.
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside && isHighlighted()) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (!inside && isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

// The pushed flag and highlight are cleared before the event goes out, so a listener already sees
// a released button.
void ControlButton::onTouchEnded(Touch* touch, Event*) {
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE
                                                     : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

// Applied to the parts of every state, hidden ones included, so a later state change does not
// bring up a part with the old opacity.
void ControlButton::setOpacity(uint8_t opacity) {
    Control::setOpacity(opacity);
    for (auto& entry : _backgroundSpriteDispatchTable) entry.second->setOpacity(opacity);
    for (auto& entry : _titleLabelDispatchTable) entry.second->setOpacity(opacity);
}

void ControlButton::updateDisplayedOpacity(uint8_t parentOpacity) {
    Control::updateDisplayedOpacity(parentOpacity);
    for (auto& entry : _backgroundSpriteDispatchTable) entry.second->updateDisplayedOpacity(parentOpacity);
    for (auto& entry : _titleLabelDispatchTable) entry.second->updateDisplayedOpacity(parentOpacity);
}

// Colours all registered labels and backgrounds directly. The next layout paints the current label
// with its title colour again.
void ControlButton::setColor(const Color3B& color) {
    Control::setColor(color);
    for (auto& entry : _backgroundSpriteDispatchTable) entry.second->setColor(color);
    for (auto& entry : _titleLabelDispatchTable) entry.second->setColor(color);
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor) {
    Control::updateDisplayedColor(parentColor);
    for (auto& entry : _backgroundSpriteDispatchTable) entry.second->updateDisplayedColor(parentColor);
    for (auto& entry : _titleLabelDispatchTable) entry.second->updateDisplayedColor(parentColor);
}

} // namespace kite::extension
