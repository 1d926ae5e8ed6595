/*
 * Provides a keyboard text field and the widget that wraps it. The inner field acts as its own
 * delegate: it limits and masks input and raises a flag for each kind of keyboard activity. The
 * widget's update polls those flags once a frame, clears them, refreshes its size after edits and
 * notifies the listeners. Settings on the widget are forwarded to the inner field, which therefore
 * has to exist before they are used. Changes to the text or font end in textChanged, so that
 * adaptRenderers lays the field out again.
 */
#include "ui/TextField.h"

#include "base/CreateAutoreleased.h"
#include "base/ScriptEngineManager.h"
#include "base/ScriptEngineProtocol.h"
#include "base/Touch.h"
#include "ui/LabelFont.h"
#include "ui/Utf8Text.h"

namespace kite::ui {

namespace {
const char kNewLine[] = "\n";
} // namespace

// --- UICCTextField ---------------------------------------------------------------------------

UICCTextField* UICCTextField::create(const std::string& placeholder, const std::string& fontName,
                                     float fontSize) {
    UICCTextField* field = createAutoreleased<UICCTextField>(
        [&](UICCTextField* made) { return made->initWithPlaceHolder("", fontName, fontSize); });
    if (field && !placeholder.empty()) field->setPlaceHolder(placeholder);
    return field;
}

UICCTextField::UICCTextField() = default;

UICCTextField::~UICCTextField() = default;

void UICCTextField::onEnter() {
    TextFieldTTF::onEnter();
    // Makes the field its own delegate, which is how the refuse and filter methods below come to
    // be asked.
    setDelegate(this);
}

bool UICCTextField::refuseAttach(TextFieldTTF* sender) {
    (void)sender;
    // Only recorded here; the flag stays up until the widget's update reports and clears it.
    _attachWithIME = true;
    return false;
}

bool UICCTextField::refuseDetach(TextFieldTTF* sender) {
    (void)sender;
    _detachWithIME = true;
    return false;
}

bool UICCTextField::filterInsertText(TextFieldTTF* sender, const char* text, size_t nLen) {
    (void)sender;
    // A lone newline passes without raising the insert flag and is exempt from the maximum length.
    if (nLen == 1 && text[0] == '\n') return false;
    _insertText = true;
    // Refuses once the field is full. With the limit enabled and a maximum of 0, everything but a
    // lone newline is refused.
    return _maxLengthEnabled && getCharCount() >= _maxLength;
}

bool UICCTextField::filterDeleteBackward(TextFieldTTF* sender, const char* delText, size_t nLen) {
    (void)sender;
    (void)delText;
    (void)nLen;
    _deleteBackward = true;
    return false;
}

void UICCTextField::insertText(const char* text, size_t len) {
    if (!text) return;
    std::string input(text, len);
    if (input != kNewLine && _maxLengthEnabled) {
        // Room is counted in UTF-8 characters, not bytes. With a maximum of 5 and 3 characters
        // present, an input of 4 is cut to its first 2. A full field only has its mask redrawn.
        int current = utf8::count(getString());
        if (current >= _maxLength) {
            if (_passwordEnabled) setPasswordText(getString());
            return;
        }
        if (current + utf8::count(input) > _maxLength)
            input = utf8::substring(input, 0, _maxLength - current);
    }
    TextFieldTTF::insertText(input.c_str(), input.size());
    // Each edit needs the mask drawn again from the real text. An empty field is skipped, so no
    // empty mask replaces what the base class shows then.
    if (_passwordEnabled && getCharCount() > 0) setPasswordText(getString());
}

void UICCTextField::deleteBackward() {
    TextFieldTTF::deleteBackward();
    if (_passwordEnabled && getCharCount() > 0) setPasswordText(getString());
}

void UICCTextField::setPasswordStyleText(const std::string& styleText) {
    // Exactly one byte is accepted, so a multi-byte UTF-8 character cannot serve as the mask. A
    // rejected value leaves the previous mask in place.
    if (styleText.size() != 1) return;
    auto byte = static_cast<unsigned char>(styleText[0]);
    if (byte < 33 || byte > 126) return;
    _passwordStyleText = styleText;
}

void UICCTextField::setPasswordText(const std::string& text) {
    // Counting characters gives a two-byte letter one mask. Five characters under an enabled
    // maximum of 3 yield "***" with the default mask.
    int characters = utf8::count(text);
    if (_maxLengthEnabled && characters > _maxLength) characters = _maxLength;
    std::string mask;
    for (int i = 0; i < characters; ++i) mask += _passwordStyleText;
    // The qualified call runs Label's version directly, bypassing any override of setString, so
    // the mask is displayed without being entered as the field's text.
    Label::setString(mask);
}

void UICCTextField::openIME() {
    attachWithIME();
}

void UICCTextField::closeIME() {
    detachWithIME();
}

// --- TextField -------------------------------------------------------------------------------

TextField* TextField::create() {
    return createAutoreleased<TextField>([](TextField* field) { return field->init(); });
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize) {
    return createAutoreleased<TextField>([&](TextField* field) {
        // init has to succeed first, since the setters below use the inner field without a null
        // check.
        if (!field->init()) return false;
        field->setPlaceHolder(placeholder);
        field->setFontName(fontName);
        field->setFontSize(fontSize);
        return true;
    });
}

Ref* TextField::createInstance() {
    return create();
}

TextField::TextField() = default;

TextField::~TextField() = default;

bool TextField::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer() {
    _textFieldRenderer = UICCTextField::create("input words here", "Thonburi", 20);
    addProtectedChild(_textFieldRenderer, -1, -1);
}

void TextField::onEnter() {
    // When the script call returns true, both the base onEnter and the scheduling below are
    // skipped here.
    if (_scriptType == kScriptTypeJavascript &&
        ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter)) {
        return;
    }
    Widget::onEnter();
    // Keyboard events depend on this: update is where the inner field's flags are turned into
    // notifications.
    scheduleUpdate();
}

void TextField::textChanged() {
    // The flag makes adaptRenderers lay the field out again even if the new text measures the same
    // as the old.
    _textFieldRendererAdaptDirty = true;
    updateContentSizeWithTextureSize(_textFieldRenderer->getContentSize());
}

void TextField::setText(const std::string& text) {
    // A copy is needed because callers pass getStringValue(), a reference to the field's own
    // string, and the password branch empties the field before inserting.
    std::string cut = text;
    if (isMaxLengthEnabled()) {
        int max = getMaxLength();
        if (utf8::count(text) + utf8::count(getStringValue()) > max) cut = utf8::substring(text, 0, max);
    }
    if (isPasswordEnabled()) {
        _textFieldRenderer->setPasswordText(cut);
        // Emptied first because insertText adds to what is there and counts it against the
        // maximum. Going through insertText also draws the mask from the final text.
        _textFieldRenderer->setString("");
        _textFieldRenderer->insertText(cut.c_str(), cut.size());
    } else {
        _textFieldRenderer->setString(cut);
    }
    textChanged();
}

const std::string& TextField::getStringValue() const {
    return _textFieldRenderer->getString();
}

int TextField::getStringLength() const {
    return _textFieldRenderer->getStringLength();
}

void TextField::setPlaceHolder(const std::string& value) {
    _textFieldRenderer->setPlaceHolder(value);
    textChanged();
}

const std::string& TextField::getPlaceHolder() const {
    return _textFieldRenderer->getPlaceHolder();
}

void TextField::setFontName(const std::string& name) {
    // The returned type is kept because setFontSize needs it to apply a size to the right kind of
    // font.
    _fontType = labelfont::applyName(_textFieldRenderer, name, _fontSize);
    _fontName = name;
    textChanged();
}

void TextField::setFontSize(int size) {
    labelfont::applySize(_textFieldRenderer, _fontType, static_cast<float>(size));
    _fontSize = size;
    textChanged();
}

void TextField::setMaxLengthEnabled(bool enable) {
    _textFieldRenderer->setMaxLengthEnabled(enable);
}

bool TextField::isMaxLengthEnabled() const {
    return _textFieldRenderer->isMaxLengthEnabled();
}

void TextField::setMaxLength(int length) {
    _textFieldRenderer->setMaxLength(length);
    // Sets the current text again so that an enabled, shorter limit cuts it at once: "abcdef" with
    // a maximum of 4 becomes "abcd".
    setText(getStringValue());
}

int TextField::getMaxLength() const {
    return _textFieldRenderer->getMaxLength();
}

void TextField::setPasswordEnabled(bool enable) {
    _textFieldRenderer->setPasswordEnabled(enable);
}

bool TextField::isPasswordEnabled() const {
    return _textFieldRenderer->isPasswordEnabled();
}

void TextField::setPasswordStyleText(const char* styleText) {
    // A std::string must not be built from a null pointer, so null is replaced first.
    std::string style = styleText ? styleText : "";
    _textFieldRenderer->setPasswordStyleText(style);
    _passwordStyleText = style;
    // Setting the text again redraws the mask with the new character when password mode is on.
    setText(getStringValue());
}

void TextField::attachWithIME() {
    _textFieldRenderer->attachWithIME();
}

bool TextField::getAttachWithIME() const {
    return _textFieldRenderer->getAttachWithIME();
}

void TextField::setAttachWithIME(bool attach) {
    _textFieldRenderer->setAttachWithIME(attach);
}

bool TextField::getDetachWithIME() const {
    return _textFieldRenderer->getDetachWithIME();
}

void TextField::setDetachWithIME(bool detach) {
    _textFieldRenderer->setDetachWithIME(detach);
}

bool TextField::getInsertText() const {
    return _textFieldRenderer->getInsertText();
}

void TextField::setInsertText(bool insertText) {
    _textFieldRenderer->setInsertText(insertText);
}

bool TextField::getDeleteBackward() const {
    return _textFieldRenderer->getDeleteBackward();
}

void TextField::setDeleteBackward(bool deleteBackward) {
    _textFieldRenderer->setDeleteBackward(deleteBackward);
}

void TextField::setTouchSize(const Size& size) {
    _touchWidth = size.width;
    _touchHeight = size.height;
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    _textFieldRenderer->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    _textFieldRenderer->setVerticalAlignment(alignment);
}

void TextField::addEventListener(Ref* target, Selector selector) {
    _eventTarget.reset(target);
    _eventSelector = selector;
}

bool TextField::hitTest(const Vec2& pt) const {
    if (!_useTouchArea) return Widget::hitTest(pt);
    Vec2 local = convertToNodeSpace(pt);
    const Vec2& anchor = getAnchorPoint();
    // The area is offset by the anchor and includes its edges. A touch size of 100 by 40 with
    // anchor (0.5, 0.5) accepts x from -50 to 50 and y from -20 to 20.
    float left = -_touchWidth * anchor.x;
    float bottom = -_touchHeight * anchor.y;
    return local.x >= left && local.x <= left + _touchWidth && local.y >= bottom &&
           local.y <= bottom + _touchHeight;
}

bool TextField::onTouchBegan(Touch* touch, Event* unusedEvent) {
    bool pass = Widget::onTouchBegan(touch, unusedEvent);
    if (pass) {
        _textFieldRenderer->attachWithIME();
    } else {
        // A miss closes the keyboard, yet the false result is still returned, so the touch is not
        // claimed.
        didNotSelectSelf();
    }
    return pass;
}

void TextField::didNotSelectSelf() {
    _textFieldRenderer->detachWithIME();
}

void TextField::update(float dt) {
    (void)dt;
    if (!_initialised) return;
    // A listener may drop the last outside reference to this widget. The extra reference keeps it
    // alive until the final release, after which no member may be touched.
    retain();
    if (getAttachWithIME()) {
        // Cleared before the event goes out, so activity caused by the listener raises the flag
        // anew instead of being wiped. Several actions of one kind between two updates give one
        // event.
        setAttachWithIME(false);
        sendEvent(EventType::ATTACH_WITH_IME);
    }
    if (getDetachWithIME()) {
        setDetachWithIME(false);
        sendEvent(EventType::DETACH_WITH_IME);
    }
    if (getInsertText()) {
        setInsertText(false);
        // The widget's size is refreshed before the event, so a listener reads the size of the
        // edited text.
        textChanged();
        sendEvent(EventType::INSERT_TEXT);
    }
    if (getDeleteBackward()) {
        setDeleteBackward(false);
        textChanged();
        sendEvent(EventType::DELETE_BACKWARD);
    }
    release();
}

void TextField::sendEvent(EventType type) {
    Ref* target = _eventTarget.get();
    // Needs both a living target and a selector. The selector gets the event as its integer value,
    // for example 2 for INSERT_TEXT, and the callback follows whether or not a target was called.
    if (target && _eventSelector) (target->*_eventSelector)(this, static_cast<int>(type));
    if (_eventCallback) _eventCallback(this, type);
}

Node* TextField::getVirtualRenderer() {
    return _textFieldRenderer;
}

Size TextField::getVirtualRendererSize() const {
    return _textFieldRenderer ? _textFieldRenderer->getContentSize() : Size();
}

void TextField::onSizeChanged() {
    Widget::onSizeChanged();
    _textFieldRendererAdaptDirty = true;
}

void TextField::adaptRenderers() {
    if (!_textFieldRendererAdaptDirty) return;
    const Size& size = getContentSize();
    if (!isIgnoreContentAdaptWithSize()) {
        // With a fixed size, the text is laid out inside the widget's box; fractions are dropped,
        // so 99.5 becomes 99.
        _textFieldRenderer->setDimensions(static_cast<unsigned>(size.width),
                                          static_cast<unsigned>(size.height));
    }
    // Placed at the middle of the widget: a size of 200 by 50 gives (100, 25).
    _textFieldRenderer->setPosition(size.width * 0.5f, size.height * 0.5f);
    _textFieldRendererAdaptDirty = false;
}

void TextField::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<TextField*>(widget);
    if (!model) return;
    UICCTextField* inner = model->_textFieldRenderer;
    setText(model->getStringValue());
    setPlaceHolder(model->getPlaceHolder());
    setFontSize(model->_fontSize);
    setFontName(model->_fontName);
    setMaxLengthEnabled(inner->isMaxLengthEnabled());
    // Goes straight to the inner field; the setText below then applies the limit to the copied
    // text.
    _textFieldRenderer->setMaxLength(inner->getMaxLength());
    setText(getStringValue());
    setPasswordEnabled(inner->isPasswordEnabled());
    // Comes after password mode is set because it ends in setText, which draws the mask according
    // to that mode.
    setPasswordStyleText(model->_passwordStyleText.c_str());
    // The flags are copied after the text calls, so they end up equal to the model's whatever
    // those calls recorded. Activity pending on the model is thus pending on the copy too.
    setAttachWithIME(inner->getAttachWithIME());
    setDetachWithIME(inner->getDetachWithIME());
    setInsertText(inner->getInsertText());
    setDeleteBackward(inner->getDeleteBackward());
    _eventCallback = model->_eventCallback;
    _eventTarget.reset(model->_eventTarget.get());
    _eventSelector = model->_eventSelector;
}

} // namespace kite::ui
