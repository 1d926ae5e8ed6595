/*
 * Declares the box's state, its listeners and the per-picture arrays that the implementation
 * indexes with Picture. A picture's sprite, file name, texture type and dirty flag share one
 * index, so loading, fitting and cloning can run as loops. The selection flag is separate from the
 * press state inherited from the widget; visibility is worked out from both. A callable and a
 * target with selector can be registered side by side, and each registration replaces only its own
 * kind.
 */
#pragma once

#include "ui/Widget.h"

#include <functional>
#include <string>

namespace kite {
class Sprite;
}

namespace kite::ui {

// A two-state box of five plain sprites: background, pressed background, check mark and the
// disabled background and check mark. A touch released inside toggles it and reports the new
// state (callable first, then the target's selector); setSelectedState reports nothing.
class CheckBox : public Widget {
public:
    // The selector receives these values as an int, so the numbers are part of the listener
    // contract: 0 after ticking, 1 after unticking.
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using Callback = std::function<void(Ref*, EventType)>;
    using Selector = void (Ref::*)(Ref*, int);

    static CheckBox* create();
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled,
                            TextureResType texType = TextureResType::LOCAL);
    static Ref* createInstance();

    CheckBox();
    ~CheckBox() override;

    std::string getDescription() const override { return "CheckBox"; }
    bool init() override;
    virtual bool init(const std::string& backGround, const std::string& backGroundSelected,
                      const std::string& cross, const std::string& backGroundDisabled,
                      const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                      const std::string& cross, const std::string& backGroundDisabled,
                      const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name,
                                       TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name,
                                       TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name,
                                       TextureResType texType = TextureResType::LOCAL);

    // Returns at once when the state is already the one asked for.
    void setSelectedState(bool selected);
    bool getSelectedState() const { return _isSelected; }

    // The target is held weakly: it is forgotten when it dies.
    void addEventListener(Ref* target, Selector selector);
    // Replaces the previous callable and leaves any target and selector in place; an empty
    // callable turns this route off.
    void addEventListener(const Callback& callback) { _eventCallback = callback; }

    Node* getVirtualRenderer() override;
    // Content size of the normal background sprite, whichever background is visible.
    Size getVirtualRendererSize() const override;

    // Index into all the per-picture arrays. A new entry must go before kPictureCount, and the
    // initialisers of _textureTypes and _rendererDirty need a matching value.
    enum Picture {
        kBackGround = 0,
        kBackGroundSelected,
        kFrontCross,
        kBackGroundDisabled,
        kFrontCrossDisabled,
        kPictureCount
    };
    Sprite* getRenderer(Picture picture) const { return _renderers[picture]; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void releaseUpEvent() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    // Does the work of the public loaders and of cloning; the name and type are recorded only when
    // the name is not empty.
    void loadPicture(Picture picture, const std::string& name, TextureResType texType);
    void showOnly(std::initializer_list<Picture> shown);
    void sendEvent(EventType type);

    // Null until initRenderer has run; the sprites are added there as protected children, and most
    // methods use these pointers unchecked.
    Sprite* _renderers[kPictureCount] = {};
    // Starts as true so that init sees a change to make and hides the check mark; after init the
    // box is unselected.
    bool _isSelected = true;
    WeakRef<Ref> _eventTarget;
    // Used only while _eventTarget still yields an object; a null selector disables this route.
    Selector _eventSelector = nullptr;
    Callback _eventCallback;
    TextureResType _textureTypes[kPictureCount] = {TextureResType::LOCAL, TextureResType::LOCAL,
                                                   TextureResType::LOCAL, TextureResType::LOCAL,
                                                   TextureResType::LOCAL};
    // Kept together with the texture types so that copySpecialProperties can load the same
    // pictures into a clone.
    std::string _fileNames[kPictureCount];
    // True means the sprite must be fitted again. Loading sets one entry, a size change sets all,
    // and adaptRenderers clears them.
    bool _rendererDirty[kPictureCount] = {true, true, true, true, true};
};

} // namespace kite::ui
