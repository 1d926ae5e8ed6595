/*
 * Keeps the text of an edit box as UTF-8 in _text and shows it through two labels added to the
 * box, one for the text and one for the placeholder. openKeyboard attaches to the input-method
 * dispatcher, didAttachWithIME starts editing, insertText and deleteBackward change _text, and
 * endEditing finishes. _editing decides between the live text with its caret and the resting view.
 * A delegate may destroy the back end during a call, so code that goes on afterwards checks _alive
 * first.
 */
#include "extension/EditBoxImplLinux.h"

#include "2d/text/Label.h"
#include "base/IMEDispatcher.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "math/AffineTransform.h"

namespace kite::extension {

namespace {

constexpr const char* kObjectReplacement = "\xEF\xBF\xBC"; // U+FFFC

// Bytes after the first of a UTF-8 character have the form 10xxxxxx. Skipping them lets the code
// below count and delete whole characters.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// UTF-16 units of UTF-8 text: two for a four-byte sequence, one for any other.
size_t utf16Units(const std::string& text) {
    size_t units = 0;
    for (unsigned char byte : text) {
        if (isContinuation(byte)) continue;
        // Lead bytes from 0xF0 up start a four-byte sequence, which UTF-16 writes as a surrogate
        // pair. A letter, a euro sign and an emoji give 1 + 1 + 2 = 4.
        units += (byte >= 0xF0) ? 2 : 1;
    }
    return units;
}

size_t characterCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char byte : text) count += isContinuation(byte) ? 0 : 1;
    return count;
}

std::string withoutObjectReplacement(std::string text) {
    // The search resumes at the erased position, not after it, because the following text has
    // moved there. Two marks in a row are thus both removed.
    for (size_t at = text.find(kObjectReplacement); at != std::string::npos;
         at = text.find(kObjectReplacement, at)) {
        text.erase(at, 3);
    }
    return text;
}

GLView* glView() {
    return Director::getInstance()->getOpenGLView();
}

} // namespace

EditBoxImpl* createPlatformEditBoxImpl(EditBox* editBox) {
    // The caller owns the new object, which has no labels until initWithSize runs.
    return new EditBoxImplLinux(editBox);
}

EditBoxImplLinux::EditBoxImplLinux(EditBox* editBox) : EditBoxImpl(editBox) {
    GLView* view = glView();
    // Sampled once. Without a view at this moment it stays false, and adjustTextFieldPosition then
    // does no halving.
    _inRetinaMode = view && view->getContentScaleFactor() == 2.0f;
}

EditBoxImplLinux::~EditBoxImplLinux() {
    *_alive = false;
    // Leaves the dispatcher quietly: the box is going, nobody is told.
    if (_editing) {
        _editing = false;
        if (GLView* view = glView()) view->setIMEKeyboardState(false);
    }
    if (_label) _label->release();
    if (_labelPlaceHolder) _labelPlaceHolder->release();
}

bool EditBoxImplLinux::initWithSize(const Size& size) {
    // The negated comparisons refuse NaN as well as negative sizes, since NaN >= 0 is false.
    if (!(size.width >= 0.0f) || !(size.height >= 0.0f)) return false;
    _label = Label::create();
    _labelPlaceHolder = Label::create();
    if (_label == nullptr || _labelPlaceHolder == nullptr) return false;
    // These references are released in the destructor and keep the labels valid even if the box
    // drops its children first.
    _label->retain();
    _labelPlaceHolder->retain();
    _label->setAnchorPoint(Vec2(0.0f, 0.5f));
    _label->setColor(Color3B::WHITE);
    _label->setVisible(false);
    _editBox->addChild(_label, 9999);
    _labelPlaceHolder->setAnchorPoint(Vec2(0.0f, 0.5f));
    _labelPlaceHolder->setColor(Color3B::GRAY);
    _editBox->addChild(_labelPlaceHolder, 9999);

    const std::string fontName = _label->getSystemFontName();
    // Two thirds of the height, cut to a whole number: 40 gives 26. A result of 0 leaves the label
    // sizes as they are, because setFont skips it.
    const int fontSize = static_cast<int>(size.height * 2 / 3);
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
    setContentSize(size);
    return true;
}

void EditBoxImplLinux::setFont(const char* fontName, int fontSize) {
    // A null or empty name falls back to the font the text label has now. Both labels take the
    // result.
    const std::string name = (fontName && *fontName) ? fontName : _label->getSystemFontName();
    for (Label* label : {_label, _labelPlaceHolder}) {
        if (!label) continue;
        label->setSystemFontName(name);
        if (fontSize > 0) label->setSystemFontSize(static_cast<float>(fontSize));
    }
}

void EditBoxImplLinux::setFontColor(const Color3B& color) {
    if (_label) _label->setColor(color);
}

void EditBoxImplLinux::setPlaceholderFont(const char*, int) {}

void EditBoxImplLinux::setPlaceholderFontColor(const Color3B& color) {
    if (_labelPlaceHolder) _labelPlaceHolder->setColor(color);
}

void EditBoxImplLinux::setInputFlag(EditBox::InputFlag inputFlag) {
    if (inputFlag == EditBox::InputFlag::PASSWORD) _secure = true;
    if (_editing) {
        showLiveText();
    } else {
        refreshInactiveText();
    }
}

void EditBoxImplLinux::setText(const char* text) {
    // Null counts as empty. The maximum length is not consulted here; acceptsEdit applies it to
    // typed edits.
    const std::string value = text ? text : "";
    if (value != _text) _text = value;
    if (_editing) {
        showLiveText();
    } else {
        refreshInactiveText();
    }
}

const char* EditBoxImplLinux::getText() {
    // The pointer holds until the next getText, which showLiveText and refreshInactiveText also
    // call.
    _strippedText = withoutObjectReplacement(_text);
    return _strippedText.c_str();
}

void EditBoxImplLinux::setPlaceHolder(const char* text) {
    _placeHolder = text ? text : "";
    if (_labelPlaceHolder) _labelPlaceHolder->setString(_placeHolder);
}

void EditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance) {
    if (!_editing && !(distance < 0.0f)) return;
    if (GLView* view = glView()) view->doAnimationWhenKeyboardMove(duration, distance);
}

void EditBoxImplLinux::openKeyboard() {
    if (_editing) return;
    if (_labelPlaceHolder) _labelPlaceHolder->setVisible(false);
    // If attaching is refused, the placeholder hidden above returns when there is no text.
    if (!attachWithIME()) refreshInactiveText();
}

void EditBoxImplLinux::closeKeyboard() {
    if (!_editing) return;
    // The direct call ends editing when detaching is refused. After a detach, didDetachWithIME
    // leads to the same method, which returns at once when editing is already over.
    if (!detachWithIME()) endEditing();
}

void EditBoxImplLinux::didAttachWithIME() {
    _editing = true;
    showLiveText();
    GLView* view = glView();
    if (view) {
        // Read before the keyboard is requested, since afterwards the state could be the work of
        // this box.
        const bool keyboardAlreadyShown = view->isKeyboardShown();
        view->setIMEKeyboardState(true);
        if (keyboardAlreadyShown) {
            // Another box had the keyboard: its shift is repeated for this one, after this call.
            std::weak_ptr<bool> alive = _alive;
            Director::getInstance()->getScheduler()->performFunctionInMainThread([alive] {
                if (alive.lock() && *alive.lock()) {
                    if (GLView* current = glView()) current->doAnimationWhenAnotherEditBeClicked();
                }
            });
        }
    }
    // Called last, because the delegate may destroy this object and no member is touched
    // afterwards.
    if (EditBoxDelegate* delegate = _delegate.get()) delegate->editBoxEditingDidBegin(_editBox);
}

void EditBoxImplLinux::didDetachWithIME() {
    endEditing();
}

void EditBoxImplLinux::endEditing() {
    if (!_editing) return;
    // Cleared before the delegate is told, so a delegate that calls closeKeyboard does not enter
    // here again.
    _editing = false;
    if (GLView* view = glView()) view->setIMEKeyboardState(false);
    const std::weak_ptr<bool> alive = _alive;
    EditBox* box = _editBox;
    // Holds the box through both delegate calls. The back end can still go away meanwhile, so the
    // local weak pointer is tested before members are read.
    box->retain();
    if (EditBoxDelegate* delegate = _delegate.get()) {
        delegate->editBoxEditingDidEnd(box);
        if (!alive.expired() && *_alive) {
            if (EditBoxDelegate* still = _delegate.get()) still->editBoxReturn(box);
        }
    }
    if (!alive.expired() && *_alive) onEndEditing();
    box->release();
}

void EditBoxImplLinux::onEndEditing() {
    const std::string text = getText();
    if (!text.empty()) {
        _label->setVisible(true);
        _labelPlaceHolder->setVisible(false);
        setInactiveText(text);
    } else {
        _label->setVisible(false);
        _labelPlaceHolder->setVisible(true);
    }
}

bool EditBoxImplLinux::acceptsEdit(size_t replacedUnits, const std::string& inserted) const {
    if (_maxTextLength < 0) return true;
    const size_t current = utf16Units(_text);
    // The min keeps the unsigned subtraction from wrapping. With a maximum of 5 and 4 units held,
    // inserting one unit gives 5 and passes, while an emoji gives 6 and is refused.
    const size_t after = current - std::min(current, replacedUnits) + utf16Units(inserted);
    return after <= static_cast<size_t>(_maxTextLength);
}

void EditBoxImplLinux::insertText(const char* text, size_t len) {
    if (!_editing || text == nullptr) return;
    const std::string typed(text, len);
    // Input counts up to the first newline and the rest is dropped: "ab", a newline and "cd" add
    // "ab" and close the keyboard. Text over the maximum is refused whole, not shortened, and a
    // newline still closes.
    const size_t newline = typed.find('\n');
    const std::string inserted = withoutObjectReplacement(typed.substr(0, newline));
    if (!inserted.empty() && acceptsEdit(0, inserted)) {
        _text += inserted;
        showLiveText();
        const std::weak_ptr<bool> alive = _alive;
        textChanged();
        if (alive.expired() || !*alive.lock()) return;
    }
    // The return key ends editing.
    if (newline != std::string::npos) closeKeyboard();
}

void EditBoxImplLinux::deleteBackward() {
    if (!_editing || _text.empty()) return;
    // Moves from the last byte back to the lead byte, so a three-byte character goes as a whole.
    size_t start = _text.size() - 1;
    while (start > 0 && isContinuation(static_cast<unsigned char>(_text[start]))) --start;
    const std::string removed = _text.substr(start);
    if (!acceptsEdit(utf16Units(removed), std::string())) return;
    _text.erase(start);
    showLiveText();
    textChanged();
}

void EditBoxImplLinux::textChanged() {
    if (EditBoxDelegate* delegate = _delegate.get()) delegate->editBoxTextChanged(_editBox, getText());
}

std::string EditBoxImplLinux::displayText(const std::string& text) const {
    if (!_secure) return text;
    std::string dots;
    // Characters are counted, not bytes, so a two-byte letter shows one dot.
    const size_t count = characterCount(text);
    for (size_t i = 0; i < count; ++i) dots += kSecureDot;
    return dots;
}

void EditBoxImplLinux::showLiveText() {
    if (!_label) return;
    _labelPlaceHolder->setVisible(false);
    _label->setVisible(true);
    setInactiveText(getText());
    // Added after setInactiveText has put in the dots, so the caret itself is not masked.
    _label->setString(_label->getString() + kCaret);
}

void EditBoxImplLinux::refreshInactiveText() {
    if (_editing || !_label) return;
    const std::string text = getText();
    setInactiveText(text);
    _label->setVisible(!text.empty());
    _labelPlaceHolder->setVisible(text.empty());
}

void EditBoxImplLinux::setInactiveText(const std::string& text) {
    if (!_label) return;
    // Lifts the earlier limit first; otherwise the size read below would be that of the already
    // narrowed label.
    _label->setDimensions(0, 0);
    _label->setString(displayText(text));
    // Leaves 5 units at either side, matching the x of placeLabels: a box 200 wide gives 190. A
    // box of width 10 or less sets no limit.
    const float maxWidth = _editBox->getContentSize().width - 10.0f;
    const Size labelSize = _label->getContentSize();
    if (labelSize.width > maxWidth && maxWidth > 0.0f) {
        _label->setDimensions(static_cast<unsigned int>(maxWidth),
                              static_cast<unsigned int>(labelSize.height));
    }
}

void EditBoxImplLinux::placeLabels() {
    if (_label) _label->setPosition(5.0f, _contentSize.height / 2);
    if (_labelPlaceHolder) _labelPlaceHolder->setPosition(5.0f, _contentSize.height / 2);
}

void EditBoxImplLinux::setPosition(const Vec2& position) {
    _position = position;
    adjustTextFieldPosition();
}

void EditBoxImplLinux::setContentSize(const Size& size) {
    _contentSize = size;
    placeLabels();
}

void EditBoxImplLinux::setAnchorPoint(const Vec2&) {
    // The anchor passed in is not stored, as the position is worked out from the transform of the
    // box.
    setPosition(_position);
}

void EditBoxImplLinux::updatePosition(float) {
    adjustTextFieldPosition();
}

void EditBoxImplLinux::onEnter() {
    adjustTextFieldPosition();
    if (!_editing) setInactiveText(getText());
}

void EditBoxImplLinux::adjustTextFieldPosition() {
    GLView* view = glView();
    if (view == nullptr) return;
    const Size size = _editBox->getContentSize();
    const Rect rect = RectApplyAffineTransform(Rect(0, 0, size.width, size.height),
                                               _editBox->getNodeToWorldAffineTransform());
    // The top-left corner, as world y grows upward. Scale and viewport origin turn it into pixels,
    // and subtracting from the frame height makes y count downward. With scale 2, no viewport
    // offset and a frame 800 high, a top edge at 300 becomes 600, then 200, and 100 in retina
    // mode.
    const Vec2 designCoord(rect.origin.x, rect.origin.y + rect.size.height);
    const Rect& viewport = view->getViewPortRect();
    const Vec2 pixel(designCoord.x * view->getScaleX() + viewport.origin.x,
                     designCoord.y * view->getScaleY() + viewport.origin.y);
    Vec2 screen(pixel.x, view->getFrameSize().height - pixel.y);
    if (_inRetinaMode) screen = screen * 0.5f;
    _fieldOrigin = screen;
}

} // namespace kite::extension
