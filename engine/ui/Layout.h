#pragma once

#include "2d/nodes/StencilClip.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "ui/Widget.h"

#include <GLES2/gl2.h>

namespace kite {
class DrawNode;
class LayerColor;
class LayerGradient;
} // namespace kite

namespace kite::ui {

class LayoutManager;

// How a layout manager sees its container.
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;
    virtual LayoutManager* createLayoutManager() = 0;
    virtual Size getLayoutContentSize() const = 0;
    virtual const Vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

// The container widget: a colour or gradient background and a background image, clipping of
// its content by stencil or scissor, and a layout type whose manager places the widget children
// once a frame, just before drawing, when something changed.
class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type : int { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType : int { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType : int { NONE = 0, SOLID = 1, GRADIENT = 2 };

    static Layout* create();

    Layout();
    ~Layout() override;

    std::string getDescription() const override;
    bool init() override;

    // Background colour: the values are kept across type changes and given to new layers.
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundColor() const { return _cColor; }
    const Color3B& getBackGroundStartColor() const { return _gStartColor; }
    const Color3B& getBackGroundEndColor() const { return _gEndColor; }
    void setBackGroundColorOpacity(GLubyte opacity);
    GLubyte getBackGroundColorOpacity() const { return _cOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }

    // Background image, a sprite or a nine-slice sprite centred in the layout. An empty name
    // is ignored.
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void removeBackGroundImage();
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    void setBackGroundImageOpacity(GLubyte opacity);
    GLubyte getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    Node* getBackGroundImageRenderer() const { return _backGroundImage; }
    LayerColor* getBackGroundColorLayer() const { return _colorRender; }
    LayerGradient* getBackGroundGradientLayer() const { return _gradientRender; }

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    // The scissor box in world space, recomputed when stale (scissor clipping).
    const Rect& getClippingRect();

    // A type change supplies the widget children with parameters of the new manager's kind.
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    // Marks the children for placement before the next draw.
    void requestDoLayout() { _doLayoutDirty = true; }
    void doLayout() override;
    LayoutManager* createLayoutManager() override;
    Size getLayoutContentSize() const override { return getContentSize(); }
    const Vector<Node*>& getLayoutElements() const override { return getChildren(); }

    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    using Widget::addChild;
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void onEnter() override;
    void onExit() override;
    using Widget::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Stencil clipping layouts being drawn right now (-1: none).
    static int getStencilNestingLevel();

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    // Gives a widget child the parameter kind this layout's manager reads.
    void supplyTheLayoutParameterLackToChild(Widget* child);
    void addBackGroundImage();
    void setStencilClippingSize();
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void onBeforeVisitStencil();
    void onAfterDrawStencil();
    void onAfterVisitStencil();
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    // The nearest clipping layout among the current layout ancestors, or null.
    Layout* findClippingParent() const;
    // Node-to-world transform of the last rectangle, to see moves of this layout or an ancestor.
    bool clippingTransformChanged() const;
    void removeColorLayers();
    void createColorLayer();

    // Focus search (LayoutFocus.cpp).
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getChildWidgetByIndex(ssize_t index) const;
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    bool isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const;
    void findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget);
    Widget* findFirstNonLayoutWidget() const;
    Size getLayoutAccumulatedSize() const;
    Vec2 getWorldCenterPoint(Widget* widget) const;
    // The nearest (or farthest) distance of a focus-enabled widget below this layout to the
    // base widget's centre, each cut to a whole number; the largest float (its negative) without one.
    float calculateDistance(Widget* baseWidget, bool nearest) const;
    // The index of the focus-enabled child nearest to (or farthest from) the base widget.
    int findChildWidgetIndex(FocusDirection direction, Widget* baseWidget, bool nearest) const;
    bool hasFocusEnabledChild() const;
    Widget* focusWidget(Widget* current, Widget* next, FocusDirection direction);
    Widget* wrapAround(FocusDirection direction, Widget* current, bool forward);

    // Read by every visit: first, beside the widget's own.
    bool _clippingEnabled = false;
    bool _doLayoutDirty = true;
    ClippingType _clippingType = ClippingType::STENCIL;
    bool _backGroundScale9Enabled = false;
    Node* _backGroundImage = nullptr;
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    Color3B _cColor = Color3B::WHITE;
    Color3B _gStartColor = Color3B::WHITE;
    Color3B _gEndColor = Color3B::WHITE;
    Vec2 _alongVector{0, -1};
    GLubyte _cOpacity = 255;
    Size _backGroundImageTextureSize;
    Type _layoutType = Type::ABSOLUTE;
    DrawNode* _clippingStencil = nullptr;
    Rect _clippingRect;
    AffineTransform _clippingTransform;
    Rect _clippingOldParentRect;
    bool _hadClippingParent = false;
    bool _clippingRectDirty = true;

    StencilClip _stencilClip;
    GLuint _mask_layer_le = 0;
    // Past the frame buffer's stencil bits this layout draws unclipped.
    bool _stencilSkipped = false;
    // The scissor box of an enclosing layout, given back after this one's content.
    bool _scissorOldState = false;
    Rect _clippingOldRect;

    Color3B _backGroundImageColor = Color3B::WHITE;
    GLubyte _backGroundImageOpacity = 255;

    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmdStencil;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmdStencil;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;

    bool _loopFocus = false;
    bool _passFocusToChild = true;
    bool _isFocusPassing = false;

public:
    // Declared after the members, so that the visit flags above stay beside the widget's own.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;
};

} // namespace kite::ui
