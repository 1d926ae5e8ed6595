/*
 * Implements a container widget that places its children, paints an optional colour and image
 * behind them and can clip them. Changes to children, size or layout type mark _doLayoutDirty, and
 * visit runs the placement once before drawing, however many changes came before. Background
 * settings are stored in fields first, so they can be set before the matching node exists and are
 * applied when it is created. Background nodes are protected children, created and removed as the
 * type or mode changes. Clipping is chosen anew on each visit.
 */
#include "ui/Layout.h"

#include "2d/layers/Layer.h"
#include "2d/nodes/DrawNode.h"
#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/Sprite.h"
#include "base/CreateAutoreleased.h"
#include "base/ScriptEngineManager.h"
#include "ui/LayoutManager.h"

namespace kite::ui {

using extension::Scale9Sprite;

namespace {
// A lower order is drawn earlier, so the colour at -2 lies beneath the image at -1.
constexpr int kBackGroundImageZ = -1;
constexpr int kBackGroundColorZ = -2;
constexpr int kBackGroundTag = -1;
} // namespace

Layout* Layout::create() {
    return createAutoreleased<Layout>([](Layout* l) { return l->init(); });
}

Layout::Layout() = default;

Layout::~Layout() {
    // Gives back the layout's own reference to the stencil, which may never have been created.
    if (_clippingStencil) _clippingStencil->release();
}

std::string Layout::getDescription() const {
    return "Layout";
}

bool Layout::init() {
    if (!Widget::init()) return false;
    // The layout's size is set by its user rather than taken from a picture, so adapting is turned
    // off before the size is set.
    ignoreContentAdaptWithSize(false);
    setContentSize(Size());
    setAnchorPoint(Vec2());
    // The lambda holds a raw this and is stored in the layout itself; a copy kept elsewhere must
    // not outlive the layout.
    onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findChildWidgetIndex(d, w, true); };
    return true;
}

// --- children and placement ---

void Layout::supplyTheLayoutParameterLackToChild(Widget* child) {
    // Callers pass the result of a dynamic_cast, so children that are not widgets arrive as null
    // and are skipped.
    if (!child) return;
    LayoutParameter* current = child->getLayoutParameter();
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        // The cast fails both for a missing parameter and for one of another kind, and either is
        // replaced. A matching one is kept, so switching from VERTICAL to HORIZONTAL preserves the
        // children's settings, while switching to RELATIVE replaces them with fresh defaults.
        if (!dynamic_cast<LinearLayoutParameter*>(current))
            child->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(current))
            child->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    default:
        break;
    }
}

void Layout::addChild(Node* child) {
    // Null is replaced by neutral values here, so the call reaches the refusal check in the full
    // overload without dereferencing the child.
    addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : INVALID_TAG);
}

void Layout::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    if (refusesChild(child, "Layout::addChild")) return;
    // The parameter is supplied before the child is attached, so the child already has a fitting
    // one when the next placement runs.
    supplyTheLayoutParameterLackToChild(dynamic_cast<Widget*>(child));
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    if (refusesChild(child, "Layout::addChild")) return;
    supplyTheLayoutParameterLackToChild(dynamic_cast<Widget*>(child));
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren() {
    Widget::removeAllChildren();
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    // Children added under the previous type may lack the parameter kind the new type needs.
    for (Node* child : _children) supplyTheLayoutParameterLackToChild(dynamic_cast<Widget*>(child));
    _doLayoutDirty = true;
}

// Null means the type has no automatic placement, and the children stay where they were put.
LayoutManager* Layout::createLayoutManager() {
    switch (_layoutType) {
    case Type::VERTICAL:
        return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL:
        return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE:
        return RelativeLayoutManager::create();
    default:
        return nullptr;
    }
}

void Layout::doLayout() {
    if (!_doLayoutDirty) return;
    // Sorting comes first so that the manager meets the children in their current order.
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager()) manager->doLayout(this);
    // Cleared after the manager has run, so marks set while it moves children are dropped and do
    // not cause another pass on the next visit. Types without a manager clear the flag too.
    _doLayoutDirty = false;
}

// --- life cycle ---

void Layout::onEnter() {
    // When the script side reports the event as handled, the native steps below are skipped,
    // including the stencil's onEnter and the dirty marks.
    if (_scriptType == kScriptTypeJavascript &&
        ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    Widget::onEnter();
    // The stencil is told about entering and leaving by hand, alongside the layout's own handling.
    if (_clippingStencil) _clippingStencil->onEnter();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
}

void Layout::onExit() {
    Widget::onExit();
    if (_clippingStencil) _clippingStencil->onExit();
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    setStencilClippingSize();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    if (_backGroundImage) {
        // Keeps the image centred: a layout of 200 by 100 puts it at (100, 50). A nine-slice image
        // is also stretched to the new size, while a plain sprite keeps its own.
        _backGroundImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
        if (auto* scale9 = dynamic_cast<Scale9Sprite*>(_backGroundImage))
            scale9->setPreferredSize(_contentSize);
    }
    if (_colorRender) _colorRender->setContentSize(_contentSize);
    if (_gradientRender) _gradientRender->setContentSize(_contentSize);
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !_initialised) return;
    // Fitting and placement must finish before any of the three drawing paths starts, otherwise
    // the frame would show old sizes and positions.
    adaptRenderers();
    doLayout();
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
    } else if (_clippingType == ClippingType::STENCIL) {
        stencilClippingVisit(renderer, parentTransform, parentFlags);
    } else {
        scissorClippingVisit(renderer, parentTransform, parentFlags);
    }
}

// --- background colour ---

void Layout::removeColorLayers() {
    if (_colorRender &&
        (_colorType == BackGroundColorType::NONE || _colorType == BackGroundColorType::SOLID)) {
        removeProtectedChild(_colorRender, true);
        _colorRender = nullptr;
    }
    if (_gradientRender &&
        (_colorType == BackGroundColorType::NONE || _colorType == BackGroundColorType::GRADIENT)) {
        removeProtectedChild(_gradientRender, true);
        _gradientRender = nullptr;
    }
}

// Builds the layer for the type now stored, using the colours, opacity and vector kept in the
// fields. NONE creates nothing.
void Layout::createColorLayer() {
    if (_colorType == BackGroundColorType::SOLID) {
        _colorRender = LayerColor::create();
        _colorRender->setContentSize(_contentSize);
        _colorRender->setOpacity(_cOpacity);
        _colorRender->setColor(_cColor);
        addProtectedChild(_colorRender, kBackGroundColorZ, kBackGroundTag);
    } else if (_colorType == BackGroundColorType::GRADIENT) {
        _gradientRender = LayerGradient::create();
        _gradientRender->setContentSize(_contentSize);
        _gradientRender->setOpacity(_cOpacity);
        _gradientRender->setStartColor(_gStartColor);
        _gradientRender->setEndColor(_gEndColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, kBackGroundColorZ, kBackGroundTag);
    }
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (_colorType == type) return;
    // The order matters: going from SOLID to GRADIENT, removal still sees SOLID and drops the
    // plain layer, and creation then sees GRADIENT. Storing the type first would leave the old
    // layer in place.
    removeColorLayers();
    _colorType = type;
    createColorLayer();
}

// Affects the solid colour only; the overload with two colours serves the gradient. Each keeps its
// value even while its layer does not exist.
void Layout::setBackGroundColor(const Color3B& color) {
    _cColor = color;
    if (_colorRender) _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    _gStartColor = startColor;
    _gEndColor = endColor;
    if (_gradientRender) {
        _gradientRender->setStartColor(startColor);
        _gradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(GLubyte opacity) {
    // One opacity serves both kinds of layer, so it carries over when the type changes.
    _cOpacity = opacity;
    if (_colorType == BackGroundColorType::SOLID && _colorRender) _colorRender->setOpacity(opacity);
    if (_colorType == BackGroundColorType::GRADIENT && _gradientRender) _gradientRender->setOpacity(opacity);
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _alongVector = vector;
    if (_gradientRender) _gradientRender->setVector(vector);
}

// --- background image ---

void Layout::addBackGroundImage() {
    if (_backGroundScale9Enabled) {
        auto* scale9 = Scale9Sprite::create();
        scale9->setPreferredSize(_contentSize);
        _backGroundImage = scale9;
    } else {
        _backGroundImage = Sprite::create();
    }
    addProtectedChild(_backGroundImage, kBackGroundImageZ, kBackGroundTag);
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType) {
    // An empty name keeps the current image; removeBackGroundImage is the way to clear it.
    if (fileName.empty()) return;
    if (!_backGroundImage) addBackGroundImage();
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    if (auto* scale9 = dynamic_cast<Scale9Sprite*>(_backGroundImage)) {
        if (texType == TextureResType::LOCAL) {
            scale9->initWithFile(fileName);
        } else if (texType == TextureResType::SPRITE_FRAME) {
            scale9->initWithSpriteFrameName(fileName);
        }
        // Set again after the sprite has been initialised with its new picture, so that it covers
        // the whole layout.
        scale9->setPreferredSize(_contentSize);
    } else if (auto* sprite = dynamic_cast<Sprite*>(_backGroundImage)) {
        if (texType == TextureResType::LOCAL) {
            sprite->setTexture(fileName);
        } else if (texType == TextureResType::SPRITE_FRAME) {
            sprite->setSpriteFrame(fileName);
        }
    }
    // For a nine-slice image this is read after the preferred size was set, so it reflects the
    // stretched sprite rather than the source picture.
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    // Colour and opacity may have been set while no image existed, so the stored values are
    // applied on each load.
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::removeBackGroundImage() {
    if (!_backGroundImage) return;
    removeProtectedChild(_backGroundImage, true);
    _backGroundImage = nullptr;
    // The name is cleared so that a later mode switch does not bring the image back. Colour,
    // opacity and the nine-slice flag stay and apply to the next image.
    _backGroundImageFileName.clear();
    _backGroundImageTextureSize = Size();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (_backGroundScale9Enabled == enabled) return;
    // A sprite cannot change kind in place, so the old node is removed and one of the other kind
    // is created and loaded from the recorded name. Without a name the new node stays blank,
    // because setBackGroundImage returns early.
    if (_backGroundImage) {
        removeProtectedChild(_backGroundImage, true);
        _backGroundImage = nullptr;
    }
    _backGroundScale9Enabled = enabled;
    addBackGroundImage();
    setBackGroundImage(_backGroundImageFileName, _bgImageTexType);
    // Loading does not pass the insets on, so they are applied once the new sprite has its
    // picture.
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _backGroundImageCapInsets = capInsets;
    // The cast yields null for a plain sprite and for no image at all; the insets are then only
    // remembered for a later switch.
    if (auto* scale9 = dynamic_cast<Scale9Sprite*>(_backGroundImage)) scale9->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    _backGroundImageColor = color;
    if (_backGroundImage) _backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(GLubyte opacity) {
    _backGroundImageOpacity = opacity;
    if (_backGroundImage) _backGroundImage->setOpacity(opacity);
}

// --- cloning ---

Widget* Layout::createCloneInstance() {
    return Layout::create();
}

void Layout::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Layout*>(widget);
    if (!model) return;
    // The mode comes before the image so that the picture is loaded into the right kind of sprite,
    // and the insets follow the load.
    setBackGroundImageScale9Enabled(model->_backGroundScale9Enabled);
    setBackGroundImage(model->_backGroundImageFileName, model->_bgImageTexType);
    setBackGroundImageCapInsets(model->_backGroundImageCapInsets);
    // Creates the layer first; the calls below then update it as well as the stored values. Both
    // colour overloads are needed, since the solid and gradient colours are stored separately.
    setBackGroundColorType(model->_colorType);
    setBackGroundColor(model->_cColor);
    setBackGroundColor(model->_gStartColor, model->_gEndColor);
    setBackGroundColorOpacity(model->_cOpacity);
    setBackGroundColorVector(model->_alongVector);
    // Also gives widgets already in the clone a parameter that fits the copied type.
    setLayoutType(model->_layoutType);
    setClippingEnabled(model->_clippingEnabled);
    setClippingType(model->_clippingType);
    _loopFocus = model->_loopFocus;
    _passFocusToChild = model->_passFocusToChild;
}

} // namespace kite::ui
