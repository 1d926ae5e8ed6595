#pragma once

#include "base/IMEDelegate.h"
#include "extension/EditBoxImpl.h"

#include <memory>
#include <string>

namespace kite {
class Label;
}

namespace kite::extension {

// The edit box's back end on Linux: an input-method client that the box attaches with
// openKeyboard. Typed text arrives through the input-method dispatcher; two labels of the box
// show the text (dots when secure) or the placeholder, and while editing the live text with a
// caret. Only the box being edited moves the GL view up for the keyboard.
class EditBoxImplLinux : public EditBoxImpl, public IMEDelegate {
public:
    static constexpr const char* kCaret = "|";
    static constexpr const char* kSecureDot = "\xE2\x97\x8F"; // U+25CF

    explicit EditBoxImplLinux(EditBox* editBox);
    ~EditBoxImplLinux() override;

    bool initWithSize(const Size& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const Color3B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const Color3B& color) override;
    void setInputMode(EditBox::InputMode inputMode) override { _inputMode = inputMode; }
    // PASSWORD turns secure entry on; nothing turns it off again.
    void setInputFlag(EditBox::InputFlag inputFlag) override;
    void setMaxLength(int maxLength) override { _maxTextLength = maxLength; }
    int getMaxLength() override { return _maxTextLength; }
    void setReturnType(EditBox::KeyboardReturnType returnType) override { _returnType = returnType; }
    bool isEditing() override { return _editing; }
    void setText(const char* text) override;
    // Without U+FFFC.
    const char* getText() override;
    void setPlaceHolder(const char* text) override;
    // Passed to the GL view while editing, or for a distance below 0.
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const Vec2& position) override;
    void setVisible(bool visible) override { (void)visible; }
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void updatePosition(float dt) override;
    void visit() override {}
    void onEnter() override;

    EditBox::InputMode getInputMode() const { return _inputMode; }
    EditBox::KeyboardReturnType getReturnType() const { return _returnType; }
    bool isSecure() const { return _secure; }
    Label* getLabel() const { return _label; }
    Label* getPlaceHolderLabel() const { return _labelPlaceHolder; }
    // Where the platform's text field would lie: its top-left corner in view points.
    const Vec2& getFieldOrigin() const { return _fieldOrigin; }

protected:
    bool canAttachWithIME() override { return true; }
    void didAttachWithIME() override;
    bool canDetachWithIME() override { return true; }
    void didDetachWithIME() override;
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _text; }

private:
    // Current minus replaced plus inserted, in UTF-16 units, against the maximum.
    bool acceptsEdit(size_t replacedUnits, const std::string& inserted) const;
    void textChanged();
    void endEditing();
    void onEndEditing();
    void refreshInactiveText();
    void setInactiveText(const std::string& text);
    void showLiveText();
    void placeLabels();
    void adjustTextFieldPosition();
    std::string displayText(const std::string& text) const;

    Label* _label = nullptr;
    Label* _labelPlaceHolder = nullptr;
    Size _contentSize;
    Vec2 _position;
    Vec2 _fieldOrigin;
    int _maxTextLength = -1;
    bool _inRetinaMode = false;
    bool _secure = false;
    bool _editing = false;
    EditBox::InputMode _inputMode = EditBox::InputMode::ANY;
    EditBox::KeyboardReturnType _returnType = EditBox::KeyboardReturnType::DEFAULT;
    std::string _text;
    std::string _strippedText;
    std::string _placeHolder;
    // Read null once this back end is gone, for code that runs after a delegate call.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace kite::extension
