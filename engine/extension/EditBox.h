#pragma once

#include "base/IMEDelegate.h"
#include "extension/ControlButton.h"
#include "extension/WeakDelegate.h"

#include <functional>
#include <string>

namespace kite::extension {

class EditBox;
class EditBoxImpl;

// Hears the editing of a box. Held weakly by the box and its back end.
class EditBoxDelegate : public virtual DelegateLifetime {
public:
    ~EditBoxDelegate() override = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    // The whole current text.
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

// A single-line text input: a control button with a nine-slice background that opens the
// keyboard when a touch is lifted inside it; a platform back end edits and shows the text.
class EditBox : public ControlButton, public IMEDelegate {
public:
    enum class KeyboardReturnType : int { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };
    enum class InputMode : int {
        ANY = 0,
        EMAIL_ADDRESS = 1,
        NUMERIC = 2,
        PHONE_NUMBER = 3,
        URL = 4,
        DECIMAL = 5,
        SINGLE_LINE = 6,
    };
    enum class InputFlag : int {
        PASSWORD = 0,
        SENSITIVE = 1,
        INITIAL_CAPS_WORD = 2,
        INITIAL_CAPS_SENTENCE = 3,
        INITIAL_CAPS_ALL_CHARACTERS = 4,
    };

    // Makes the back end of a box; null restores the platform's.
    using ImplFactory = std::function<EditBoxImpl*(EditBox*)>;
    static void setImplFactory(ImplFactory factory);

    // Null when the button or the back end cannot be made.
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite,
                           Scale9Sprite* pressedSprite = nullptr, Scale9Sprite* disabledSprite = nullptr);

    // A bare box: no background or back end until initWithSizeAndBackgroundSprite.
    EditBox() = default;
    ~EditBox() override;
    std::string getDescription() const override { return "EditBox"; }

    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal9SpriteBg);

    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() const { return _delegate.get(); }
    // Null changes nothing.
    void setText(const char* text);
    // Never null.
    const char* getText();
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const Color3B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setInputMode(InputMode inputMode);
    InputMode getInputMode() const { return _editBoxInputMode; }
    void setInputFlag(InputFlag inputFlag);
    InputFlag getInputFlag() const { return _editBoxInputFlag; }
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    void setReturnType(KeyboardReturnType returnType);
    float getAdjustHeight() const { return _adjustHeight; }
    EditBoxImpl* getImpl() const { return _editBoxImpl; }
    // Opens the back end's keyboard.
    void openKeyboardAction(Ref* sender, Control::EventType event);

    void setPosition(const Vec2& position) override;
    using Node::setPosition;
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void onEnter() override;
    void onExit() override;

protected:
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override;
    void updatePosition(float dt);

    EditBoxImpl* _editBoxImpl = nullptr;
    WeakDelegate<EditBoxDelegate> _delegate;
    InputMode _editBoxInputMode = InputMode::SINGLE_LINE;
    InputFlag _editBoxInputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _keyboardReturnType = KeyboardReturnType::DEFAULT;
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    int _fontSize = -1;
    std::string _placeholderFontName;
    int _placeholderFontSize = -1;
    Color3B _colText = Color3B::WHITE;
    Color3B _colPlaceHolder = Color3B::GRAY;
    int _maxLength = 0;
    float _adjustHeight = 0;
};

} // namespace kite::extension
