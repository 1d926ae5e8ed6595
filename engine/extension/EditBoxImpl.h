/*
 * Sets the contract between an edit box and the code that edits its text on one platform. The
 * delegate and the pointer to the box are handled here, while fonts, text, keyboard and placement
 * are pure virtual and left to the back end. A back end comes from createPlatformEditBoxImpl and
 * reports through the result of initWithSize whether it could be set up.
 */
#pragma once

#include "extension/EditBox.h"

namespace kite::extension {

// The platform back end of an edit box: the text field that edits while the keyboard is up
// and what shows the text otherwise.
class EditBoxImpl {
public:
    explicit EditBoxImpl(EditBox* editBox) : _editBox(editBox) {}
    virtual ~EditBoxImpl() = default;
    EditBoxImpl(const EditBoxImpl&) = delete;
    EditBoxImpl& operator=(const EditBoxImpl&) = delete;

    virtual bool initWithSize(const Size& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const Color3B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const Color3B& color) = 0;
    virtual void setInputMode(EditBox::InputMode inputMode) = 0;
    virtual void setInputFlag(EditBox::InputFlag inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(EditBox::KeyboardReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    // The pointer belongs to the back end. The Linux one points into a buffer that its next
    // getText rewrites, so copy the text to keep it.
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& anchorPoint) = 0;
    virtual void updatePosition(float dt) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;

    EditBoxDelegate* getDelegate() const { return _delegate.get(); }
    void setDelegate(EditBoxDelegate* delegate) { _delegate.reset(delegate); }
    EditBox* getEditBox() const { return _editBox; }

protected:
    WeakDelegate<EditBoxDelegate> _delegate;
    // Stored without a retain, so code that must outlast a delegate call has to hold the box
    // itself.
    EditBox* _editBox;
};

// The back end of this platform for the box.
EditBoxImpl* createPlatformEditBoxImpl(EditBox* editBox);

} // namespace kite::extension
