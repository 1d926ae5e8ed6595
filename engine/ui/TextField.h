#pragma once

#include "2d/text/TextFieldTTF.h"
#include "ui/Widget.h"

#include <functional>
#include <string>

namespace kite::ui {

// The engine text field inside a TextField widget: a maximum length in UTF-8 characters, a
// password mode that shows one mask per character, and four flags recording keyboard activity
// (attach, detach, insert, delete) for the widget to report.
class UICCTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    static UICCTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    UICCTextField();
    ~UICCTextField() override;

    void onEnter() override;
    // Cut to the room the maximum length leaves, whole characters.
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;

    // Delegate answers (true refuses); each records its flag.
    bool refuseAttach(TextFieldTTF* sender) override;
    bool refuseDetach(TextFieldTTF* sender) override;
    bool filterInsertText(TextFieldTTF* sender, const char* text, size_t nLen) override;
    bool filterDeleteBackward(TextFieldTTF* sender, const char* delText, size_t nLen) override;

    void setMaxLengthEnabled(bool enable) { _maxLengthEnabled = enable; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enable) { _passwordEnabled = enable; }
    bool isPasswordEnabled() const { return _passwordEnabled; }
    // One printable ASCII byte (33..126); anything else is ignored.
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }
    // Shows the mask once per character of the text (at most the max length when enabled).
    void setPasswordText(const std::string& text);

    void setAttachWithIME(bool attach) { _attachWithIME = attach; }
    bool getAttachWithIME() const { return _attachWithIME; }
    void setDetachWithIME(bool detach) { _detachWithIME = detach; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setInsertText(bool insert) { _insertText = insert; }
    bool getInsertText() const { return _insertText; }
    void setDeleteBackward(bool deleteBackward) { _deleteBackward = deleteBackward; }
    bool getDeleteBackward() const { return _deleteBackward; }

    void openIME();
    void closeIME();

private:
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
    bool _attachWithIME = false;
    bool _detachWithIME = false;
    bool _insertText = false;
    bool _deleteBackward = false;
};

// A text input widget. A touch on it opens the keyboard, a touch offered to it that misses closes
// the keyboard (without being claimed); keyboard activity is reported once a frame in the order
// attach, detach, insert, delete (the target's selector first).
class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
    using Callback = std::function<void(Ref*, EventType)>;
    using Selector = void (Ref::*)(Ref*, int);

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);
    static Ref* createInstance();

    TextField();
    ~TextField() override;

    std::string getDescription() const override { return "TextField"; }
    void onEnter() override;
    void update(float dt) override;
    bool init() override;
    bool hitTest(const Vec2& pt) const override;
    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    virtual void didNotSelectSelf();

    void setText(const std::string& text);
    const std::string& getStringValue() const;
    // Of what the field shows: the mask, the placeholder while empty, else the text.
    int getStringLength() const;
    void setPlaceHolder(const std::string& value);
    const std::string& getPlaceHolder() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }

    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled() const;
    void setMaxLength(int length);
    int getMaxLength() const;
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const;
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return _passwordStyleText.c_str(); }

    void attachWithIME();
    bool getAttachWithIME() const;
    void setAttachWithIME(bool attach);
    bool getDetachWithIME() const;
    void setDetachWithIME(bool detach);
    bool getInsertText() const;
    void setInsertText(bool insertText);
    bool getDeleteBackward() const;
    void setDeleteBackward(bool deleteBackward);

    void setTouchSize(const Size& size);
    Size getTouchSize() const { return Size(_touchWidth, _touchHeight); }
    void setTouchAreaEnabled(bool enable) { _useTouchArea = enable; }
    void setTextAreaSize(const Size& size) { setContentSize(size); }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    // The target is held weakly: it is forgotten when it dies.
    void addEventListener(Ref* target, Selector selector);
    void addEventListener(const Callback& callback) { _eventCallback = callback; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    UICCTextField* getTextFieldRenderer() const { return _textFieldRenderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    void sendEvent(EventType type);
    void textChanged();

    UICCTextField* _textFieldRenderer = nullptr;
    float _touchWidth = 0.0f;
    float _touchHeight = 0.0f;
    bool _useTouchArea = false;
    WeakRef<Ref> _eventTarget;
    Selector _eventSelector = nullptr;
    Callback _eventCallback;
    std::string _passwordStyleText;
    bool _textFieldRendererAdaptDirty = true;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    int _fontType = 0;
};

} // namespace kite::ui
