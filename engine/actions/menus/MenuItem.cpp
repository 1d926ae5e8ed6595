/*
 * Implements items that run a callback and report a click to the script engine, and label items
 * that show their selection by zooming. MenuItemLabel wraps a node as its child, takes over that
 * node's size as the touch box, and keeps its resting scale and one tagged zoom action between
 * selected() and unselected(). The atlas and font items build a label and hand it to
 * initWithLabel. The default font name and size are shared by all font items and read when one is
 * initialised.
 */
#include "actions/menus/MenuItem.h"

#include "2d/text/Label.h"
#include "2d/text/LabelAtlas.h"
#include "actions/ScaleActions.h"
#include "base/CreateAutoreleased.h"
#include "base/ScriptEngineManager.h"
#include "base/ScriptEngineProtocol.h"
#include "base/StringUtils.h"
#include "core/LabelProtocol.h"

namespace kite {

namespace {

int s_defaultFontSize = 32;
// A local static is built on the first call, so other static initialisers can use the name
// whatever order they run in.
std::string& defaultFontName() {
    static std::string name = "Marker Felt";
    return name;
}

constexpr float kZoomSeconds = 0.1f;
constexpr float kZoomFactor = 1.2f;

} // namespace

// --- MenuItem ----------------------------------------------------------------------------------

MenuItem* MenuItem::create() {
    return create(Callback());
}

MenuItem* MenuItem::create(const Callback& callback) {
    return createAutoreleased<MenuItem>([&](MenuItem* item) { return item->initWithCallback(callback); });
}

std::string MenuItem::getDescription() const {
    return StringUtils::format("<MenuItem | tag = %d>", _tag);
}

bool MenuItem::initWithCallback(const Callback& callback) {
    // The middle anchor lets the item zoom about its centre, and the menu's layouts place items by
    // that point.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate() {
    if (!_enabled) return;
    retain(); // the callback may remove the item from its only owner
    if (_callback) _callback(this);
    // The script event follows the callback, even if the callback has just disabled the item,
    // since _enabled is tested once at the top.
    if (_scriptType != kScriptTypeNone) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::currentEngine()) {
            // Both structures live on the stack, so they are valid only until sendEvent returns.
            ScriptEventPayload payload{this, nullptr};
            ScriptEventRecord record{kMenuClickedEvent, &payload};
            engine->sendEvent(&record);
        }
    }
    release();
}

void MenuItem::selected() {
    _selected = true;
}

void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

Rect MenuItem::rect() const {
    // The box is in the parent's space and leaves out scale: position (100, 50), size 80 by 20 and
    // a middle anchor give the corner (60, 40).
    return Rect(_position.x - _contentSize.width * _anchorPoint.x,
                _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width, _contentSize.height);
}

// --- MenuItemLabel -----------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label) {
    return create(label, Callback());
}

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback) {
    return createAutoreleased<MenuItemLabel>(
        [&](MenuItemLabel* item) { return item->initWithLabel(label, callback); });
}

bool MenuItemLabel::initWithLabel(Node* label, const Callback& callback) {
    initWithCallback(callback);
    _originalScale = 1.0f;
    _colorBackup = Color3B::WHITE;
    _disabledColor = Color3B(126, 126, 126);
    setLabel(label);
    // Cascading carries the item's colour and opacity to the label child; setEnabled relies on it
    // to show the disabled colour.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Without this check the current label would be added a second time and then removed as the
    // old one.
    if (label == _label) return;
    if (label) {
        // A zero anchor puts the label's bottom left corner at the item's origin, so the label
        // fills the item's box. A null label leaves the old size in place.
        label->setAnchorPoint(Vec2::ZERO);
        setContentSize(label->getContentSize());
        addChild(label);
    }
    if (_label) removeChild(_label, true);
    _label = label;
}

void MenuItemLabel::setString(const std::string& text) {
    // The cast also gives null when there is no label, so text for a node that can't show it is
    // dropped.
    auto* protocol = dynamic_cast<LabelProtocol*>(_label);
    if (!protocol) return;
    protocol->setString(text);
    // The new text may be wider or narrower, and the touch box has to follow it.
    setContentSize(_label->getContentSize());
}

void MenuItemLabel::activate() {
    if (!_enabled) return;
    // This stops every action on the item, not just the zoom, and the scale is then set at once.
    stopAllActions();
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    MenuItem::selected();
    // During a zoom the current scale is a passing value, so the saved one is kept. At rest 2, a
    // reading taken halfway would store 2.2 and the item would grow with each quick touch. With no
    // zoom running the scale is read afresh, which picks up a change made by the caller.
    if (Action* zoom = getActionByTag(ZOOM_ACTION_TAG)) {
        stopAction(zoom);
    } else {
        _originalScale = getScale();
    }
    Action* zoom = ScaleTo::create(kZoomSeconds, _originalScale * kZoomFactor);
    zoom->setTag(ZOOM_ACTION_TAG);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!_enabled) return;
    MenuItem::unselected();
    stopActionByTag(ZOOM_ACTION_TAG);
    Action* zoom = ScaleTo::create(kZoomSeconds, _originalScale);
    // The way back carries the same tag, so a selected() that comes before it ends finds it and
    // keeps the resting scale.
    zoom->setTag(ZOOM_ACTION_TAG);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Disabling twice must not save the disabled colour as the backup, or enabling would bring
    // back grey. The comparison needs the old flag, so the base class sets the new one last.
    if (enabled != _enabled) {
        if (!enabled) {
            _colorBackup = getColor();
            setColor(_disabledColor);
        } else {
            setColor(_colorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

// --- MenuItemAtlasFont -------------------------------------------------------------------------

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& text, const std::string& charMapFile,
                                             int itemWidth, int itemHeight, char startCharMap) {
    return create(text, charMapFile, itemWidth, itemHeight, startCharMap, Callback());
}

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& text, const std::string& charMapFile,
                                             int itemWidth, int itemHeight, char startCharMap,
                                             const Callback& callback) {
    return createAutoreleased<MenuItemAtlasFont>([&](MenuItemAtlasFont* item) {
        return item->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap, callback);
    });
}

bool MenuItemAtlasFont::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                       int itemHeight, char startCharMap, const Callback& callback) {
    LabelAtlas* label = LabelAtlas::create();
    // The label is filled before it is handed on, because setLabel copies its size at that moment.
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) return false;
    return initWithLabel(label, callback);
}

// --- MenuItemFont ------------------------------------------------------------------------------

MenuItemFont* MenuItemFont::create(const std::string& text) {
    return create(text, Callback());
}

MenuItemFont* MenuItemFont::create(const std::string& text, const Callback& callback) {
    return createAutoreleased<MenuItemFont>(
        [&](MenuItemFont* item) { return item->initWithString(text, callback); });
}

bool MenuItemFont::initWithString(const std::string& text, const Callback& callback) {
    // The item keeps its own copy of the defaults: after setFontSize(48) an item made at 32 stays
    // at 32, and the next one gets 48.
    _fontName = defaultFontName();
    _fontSize = s_defaultFontSize;
    Label* label = Label::createWithSystemFont(text, _fontName, static_cast<float>(_fontSize), Size::ZERO,
                                               TextHAlignment::LEFT, TextVAlignment::TOP);
    return initWithLabel(label, callback);
}

void MenuItemFont::setFontSize(int size) {
    s_defaultFontSize = size;
}

int MenuItemFont::getFontSize() {
    return s_defaultFontSize;
}

void MenuItemFont::setFontName(const std::string& name) {
    defaultFontName() = name;
}

const std::string& MenuItemFont::getFontName() {
    // The reference is to the shared string itself, so its text changes with the next setFontName.
    return defaultFontName();
}

void MenuItemFont::setFontSizeObj(int size) {
    _fontSize = size;
    // This changes one item and not the default. If setLabel has put in another kind of node, the
    // size is stored but nothing is redrawn.
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontSize(static_cast<float>(size));
        setContentSize(label->getContentSize());
    }
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _fontName = name;
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontName(name);
        // A different font changes the text's extent, so the item's box is taken again.
        setContentSize(label->getContentSize());
    }
}

} // namespace kite
