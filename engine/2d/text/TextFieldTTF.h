#pragma once

#include "2d/text/Label.h"
#include "base/IMEDelegate.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "platform/FontDefinition.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kite {

class Renderer;
class TextFieldTTF;

// Lets the owner of a text field veto what happens to it. Every answer defaults to false (no
// veto).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    // True: do not attach to the keyboard.
    virtual bool refuseAttach(TextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    // True: do not detach from the keyboard.
    virtual bool refuseDetach(TextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    // True: do not insert the text (UTF-8 bytes; a typed return key comes as "\n").
    virtual bool filterInsertText(TextFieldTTF* sender, const char* text, size_t nLen) {
        (void)sender;
        (void)text;
        (void)nLen;
        return false;
    }
    // True: do not delete the bytes of the last character.
    virtual bool filterDeleteBackward(TextFieldTTF* sender, const char* delText, size_t nLen) {
        (void)sender;
        (void)delText;
        (void)nLen;
        return false;
    }
    // True: do not draw the field this frame.
    virtual bool skipDrawing(TextFieldTTF* sender, Renderer* renderer, const Mat4& transform,
                             uint32_t flags) {
        (void)sender;
        (void)renderer;
        (void)transform;
        (void)flags;
        return false;
    }
};

// An editable single-line label that takes typed text from the input-method dispatcher while it
// is attached. It shows the placeholder in the placeholder colour while its text is empty, and
// can mask its text with one bullet per character.
class TextFieldTTF : public Label, public IMEDelegate {
public:
    // The placeholder is set after init, when it is not empty.
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                  TextHAlignment alignment, const std::string& fontName,
                                                  float fontSize);
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize);

    TextFieldTTF();
    ~TextFieldTTF() override;

    // Vertical alignment centre. Always true.
    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontName, float fontSize);
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

    // Not retained.
    TextFieldDelegate* getDelegate() const { return _delegate; }
    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }

    // Characters, not bytes, of the input text.
    int getCharCount() const { return _charCount; }

    // Open (close) the Director's keyboard when the dispatcher agrees.
    bool attachWithIME() override;
    bool detachWithIME() override;

    virtual const Color4B& getColorSpaceHolder();
    // Alpha 255. Neither form redraws the placeholder shown now.
    virtual void setColorSpaceHolder(const Color3B& color);
    virtual void setColorSpaceHolder(const Color4B& color);
    // Shown at once while the input text is empty.
    virtual void setPlaceHolder(const std::string& text);
    virtual const std::string& getPlaceHolder() const;
    // Masks the text with one bullet per character; getString still returns the text.
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry();
    // Without a delegate: true; else the delegate's consent.
    virtual bool allowsAttachWithIME();
    virtual bool allowsDetachWithIME();
    // Appends up to the first line feed; the line feed detaches the field. The delegate may
    // refuse either.
    void insertText(const char* text, size_t len) override;
    // Removes the last UTF-8 character, with the delegate's consent.
    void deleteBackward() override;
    // The input text.
    const std::string& getContentText() override;

    // Nothing while the delegate skips drawing.
    using Label::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // The input text; the field shows it, masked, or the placeholder when it is empty.
    void setString(const std::string& text) override;
    const std::string& getString() const override;
    // Stored for the input text and given to the label at once.
    void setTextColor(const Color4B& textColor) override;

protected:
    // The dispatcher asks through these.
    bool canAttachWithIME() override { return allowsAttachWithIME(); }
    bool canDetachWithIME() override { return allowsDetachWithIME(); }

    // The label shows the placeholder in the placeholder colour.
    void showPlaceHolder();

    TextFieldDelegate* _delegate = nullptr;
    int _charCount = 0;
    std::string _inputText;
    std::string _placeHolder;
    Color4B _colorSpaceHolder = Color4B(127, 127, 127, 255);
    Color4B _colorText = Color4B(255, 255, 255, 255);
    bool _secureTextEntry = false;

private:
    // The bodies of insertText and deleteBackward, which keep the field alive around them.
    void insertUpToLineFeed(const char* text, size_t len);
    void deleteLastCharacter();
};

} // namespace kite
