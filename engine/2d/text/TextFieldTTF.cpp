/*
 * Turns a label into a text field fed by the input-method dispatcher. Typed text and deletions are
 * first offered to the delegate, then reach setString, which stores the real text and gives the
 * label either that text, bullets or the placeholder. _inputText therefore holds what the user
 * typed, while the base Label holds what is shown. Calls qualified with Label:: change only the
 * shown side, and this separation must be kept.
 */
#include "2d/text/TextFieldTTF.h"

#include "core/Director.h"
#include "core/GLView.h"

namespace kite {

namespace {

bool isContinuationByte(char byte) {
    // Plain char may be signed, in which case byte 0x80 would be -128 and fail the range test.
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x80 && value <= 0xBF;
}

// Bytes that are not UTF-8 continuation bytes, up to the first zero byte.
int characterCount(const std::string& text) {
    int count = 0;
    for (char byte : text) {
        if (byte == '\0') break;
        // Counting only bytes that start a character makes "é" (C3 A9) count as one.
        if (!isContinuationByte(byte)) ++count;
    }
    return count;
}

// "•", three bytes.
constexpr const char* kBullet = "\xe2\x80\xa2";

void setKeyboardState(bool open) {
    // Asked first so that getInstance is not called when there is no Director.
    if (!Director::hasInstance()) return;
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setIMEKeyboardState(open);
}

} // namespace

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                     TextHAlignment alignment, const std::string& fontName,
                                                     float fontSize) {
    auto* field = new TextFieldTTF();
    field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize);
    field->autorelease();
    // An empty placeholder needs no further call, since init has already shown one.
    if (!placeholder.empty()) field->setPlaceHolder(placeholder);
    return field;
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const std::string& fontName, float fontSize) {
    auto* field = new TextFieldTTF();
    field->initWithPlaceHolder("", fontName, fontSize);
    field->autorelease();
    if (!placeholder.empty()) field->setPlaceHolder(placeholder);
    return field;
}

TextFieldTTF::TextFieldTTF() = default;

TextFieldTTF::~TextFieldTTF() = default;

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                       TextHAlignment alignment, const std::string& fontName,
                                       float fontSize) {
    _placeHolder = placeholder;
    setDimensions(static_cast<unsigned int>(dimensions.width), static_cast<unsigned int>(dimensions.height));
    setSystemFontName(fontName);
    setSystemFontSize(fontSize);
    setAlignment(alignment, TextVAlignment::CENTER);
    showPlaceHolder();
    return true;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                       float fontSize) {
    _placeHolder = placeholder;
    setSystemFontName(fontName);
    setSystemFontSize(fontSize);
    showPlaceHolder();
    return true;
}

bool TextFieldTTF::attachWithIME() {
    const bool attached = IMEDelegate::attachWithIME();
    // The keyboard follows only a successful attach, so a refusal by the delegate leaves it as it
    // was.
    if (attached) setKeyboardState(true);
    return attached;
}

bool TextFieldTTF::detachWithIME() {
    const bool detached = IMEDelegate::detachWithIME();
    if (detached) setKeyboardState(false);
    return detached;
}

const Color4B& TextFieldTTF::getColorSpaceHolder() {
    return _colorSpaceHolder;
}

void TextFieldTTF::setColorSpaceHolder(const Color3B& color) {
    _colorSpaceHolder = Color4B(color.r, color.g, color.b, 255);
}

void TextFieldTTF::setColorSpaceHolder(const Color4B& color) {
    _colorSpaceHolder = color;
}

void TextFieldTTF::setPlaceHolder(const std::string& text) {
    _placeHolder = text;
    if (_inputText.empty()) showPlaceHolder();
}

const std::string& TextFieldTTF::getPlaceHolder() const {
    return _placeHolder;
}

void TextFieldTTF::setSecureTextEntry(bool value) {
    if (_secureTextEntry == value) return;
    _secureTextEntry = value;
    // Shows the same text again in its new form. Passing the member itself is harmless, as
    // setString then assigns it to itself.
    setString(_inputText);
}

bool TextFieldTTF::isSecureTextEntry() {
    return _secureTextEntry;
}

bool TextFieldTTF::allowsAttachWithIME() {
    return !_delegate || !_delegate->refuseAttach(this);
}

bool TextFieldTTF::allowsDetachWithIME() {
    return !_delegate || !_delegate->refuseDetach(this);
}

void TextFieldTTF::insertText(const char* text, size_t len) {
    if (!text) return;
    retain(); // the delegate may remove the field from its only owner
    insertUpToLineFeed(text, len);
    // This may destroy the field, so nothing may touch members after it.
    release();
}

// Splits the input at the first line feed. For "ab\ncd", "ab" is offered and appended, "\n" is
// offered on its own and detaches the field, and "cd" is dropped. A lone "\n" skips the first
// step.
void TextFieldTTF::insertUpToLineFeed(const char* text, size_t len) {
    std::string insert(text, len);
    const size_t lineFeed = insert.find('\n');
    if (lineFeed != std::string::npos) {
        insert.resize(lineFeed);
        len = lineFeed;
    }

    if (len > 0) {
        // A refusal ends the whole call, so a line feed after the refused text does not detach the
        // field.
        if (_delegate && _delegate->filterInsertText(this, insert.c_str(), len)) return;
        _charCount += characterCount(insert);
        setString(_inputText + insert);
    }

    if (lineFeed == std::string::npos) return;
    if (_delegate && _delegate->filterInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    if (_inputText.empty()) return;
    retain(); // the delegate may remove the field from its only owner
    deleteLastCharacter();
    release();
}

// Finds the last character by stepping back over continuation bytes. For "aé" (61 C3 A9) the
// length starts at 1, A9 raises it to 2 and C3 stops it, so two bytes go and "a" remains.
void TextFieldTTF::deleteLastCharacter() {
    const size_t length = _inputText.size();

    // The lead byte and the continuation bytes that end the text; never more than the text.
    size_t deleteLength = 1;
    while (deleteLength < length && isContinuationByte(_inputText[length - deleteLength])) ++deleteLength;

    if (_delegate &&
        _delegate->filterDeleteBackward(this, _inputText.c_str() + length - deleteLength, deleteLength)) {
        return;
    }

    // The last character was the whole text. setString is not called here, so the count is reset
    // by hand.
    if (deleteLength >= length) {
        _inputText.clear();
        _charCount = 0;
        showPlaceHolder();
        return;
    }
    setString(_inputText.substr(0, length - deleteLength));
}

const std::string& TextFieldTTF::getContentText() {
    return _inputText;
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_delegate && _delegate->skipDrawing(this, renderer, parentTransform, parentFlags)) return;
    Label::visit(renderer, parentTransform, parentFlags);
}

void TextFieldTTF::setString(const std::string& text) {
    std::string displayText;
    if (!text.empty()) {
        _inputText = text;
        if (_secureTextEntry) {
            // One bullet per character, not per byte.
            const int count = characterCount(_inputText);
            displayText.reserve(static_cast<size_t>(count) * 3);
            // "né" is three bytes but two characters, so it shows two bullets, which take six
            // bytes.
            for (int i = 0; i < count; ++i) displayText += kBullet;
        } else {
            displayText = _inputText;
        }
    } else {
        _inputText.clear();
    }

    if (_inputText.empty()) {
        showPlaceHolder();
    } else {
        // The label may still have the placeholder's colour, so the text colour is set again
        // before the text.
        Label::setTextColor(_colorText);
        Label::setString(displayText);
    }
    // Counts the stored text, not the bullets or the placeholder; an empty field gives 0.
    _charCount = characterCount(_inputText);
}

const std::string& TextFieldTTF::getString() const {
    return _inputText;
}

void TextFieldTTF::setTextColor(const Color4B& textColor) {
    _colorText = textColor;
    Label::setTextColor(textColor);
}

// The Label:: calls bypass this class's overrides on purpose: setTextColor would replace
// _colorText with the placeholder's colour, and setString would store the placeholder as typed
// text.
void TextFieldTTF::showPlaceHolder() {
    Label::setTextColor(_colorSpaceHolder);
    Label::setString(_placeHolder);
}

} // namespace kite
