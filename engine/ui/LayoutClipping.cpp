// Stencil and scissor clipping of a layout's content.
#include "2d/nodes/DrawNode.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "renderer/Renderer.h"
#include "ui/Layout.h"

#include <algorithm>

namespace kite::ui {

namespace {

// Stencil layouts being drawn, and the frame buffer's stencil bits (read once, by the first
// stencil layout drawn: a layout may switch clipping on before any GL context exists).
int s_stencilLevel = -1;
// Minus one stands for not yet read, since 0 is a real answer for a frame buffer without stencil
// bits.
GLint s_stencilBits = -1;
bool s_tooDeepLogged = false;

} // namespace

int Layout::getStencilNestingLevel() {
    return s_stencilLevel;
}

// Creates or drops the stencil shape when the state changes. The early return keeps the pair
// balanced: a second enable would overwrite a retained node, and a second disable would go through
// a null pointer. With scissor clipping there is no node to manage, so just the flags change.
void Layout::setClippingEnabled(bool enabled) {
    if (enabled == _clippingEnabled) return;
    _clippingEnabled = enabled;
    _clippingRectDirty = true;
    if (_clippingType != ClippingType::STENCIL) return;
    if (enabled) {
        _clippingStencil = DrawNode::create();
        // The stencil is held by this member and is not added as a child here, so a layout that is
        // already running has to pass on onEnter, and onExit below, by itself.
        if (_running) _clippingStencil->onEnter();
        _clippingStencil->retain();
        setStencilClippingSize();
    } else {
        if (_running) _clippingStencil->onExit();
        _clippingStencil->release();
        _clippingStencil = nullptr;
    }
}

void Layout::setClippingType(ClippingType type) {
    if (type == _clippingType) return;
    const bool clipping = _clippingEnabled;
    // Clipping is switched off under the old type and on again under the new one, because
    // setClippingEnabled decides by _clippingType whether there is a stencil node. Changing the
    // type first would leave a stencil node unreleased when going to scissor, and would release a
    // null one when coming from it.
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(clipping);
}

void Layout::setStencilClippingSize() {
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || !_clippingStencil) return;
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(_contentSize.width, 0),
                             Vec2(_contentSize.width, _contentSize.height), Vec2(0, _contentSize.height)};
    const Color4F green(0, 1, 0, 1);
    // Without the clear, the polygon of an earlier size would stay in the shape, and a layout that
    // shrank would still clip to its larger area.
    _clippingStencil->clear();
    _clippingStencil->drawPolygon(corners, 4, green, 0, green);
}

// --- stencil ---

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // The model-view transform first, for the stencil shape; the content visit below finds it
    // fresh through the flags.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The group keeps the clipping commands and the content together. Their order is the protocol:
    // prepare the stencil, draw the shape, switch to testing, draw the content, restore. The
    // lambdas are stored in the commands and not called here, and they capture this, so the layout
    // must outlive their execution.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmdStencil.init(_globalZOrder);
    _beforeVisitCmdStencil.func = [this] { onBeforeVisitStencil(); };
    renderer->addCommand(&_beforeVisitCmdStencil);
    _clippingStencil->visit(renderer, _modelViewTransform, flags);
    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    ProtectedNode::visit(renderer, parentTransform, flags);

    _afterVisitCmdStencil.init(_globalZOrder);
    _afterVisitCmdStencil.func = [this] { onAfterVisitStencil(); };
    renderer->addCommand(&_afterVisitCmdStencil);
    renderer->popGroup();
}

void Layout::onBeforeVisitStencil() {
    // The count starts at -1, so the outermost layout gets level 0 and the lowest stencil bit.
    ++s_stencilLevel;
    if (s_stencilBits < 0) glGetIntegerv(GL_STENCIL_BITS, &s_stencilBits);
    // Past the frame buffer's bits a shifted mask would clear or test an enclosing layout's bit:
    // such a layout is drawn without clipping of its own.
    _stencilSkipped = s_stencilLevel >= std::min<GLint>(s_stencilBits, 32);
    if (_stencilSkipped) {
        if (!s_tooDeepLogged) {
            s_tooDeepLogged = true;
            log("Layout: stencil clipping nested deeper than the %d stencil bits; deeper layouts are not "
                "clipped",
                static_cast<int>(s_stencilBits));
        }
        // The level stays raised on this path too, because onAfterVisitStencil lowers it whether
        // or not the layout was skipped. With 8 stencil bits, levels 0 to 7 clip and level 8
        // returns here.
        return;
    }
    // One bit belongs to this level, and the second mask adds the bits of the enclosing levels. At
    // level 2, mask is 4 and _mask_layer_le is 4 | 3 = 7. The limit of 32 above keeps the shift
    // within the width of the type.
    const GLuint mask = 1u << s_stencilLevel;
    _mask_layer_le = mask | (mask - 1);
    _stencilClip.begin(mask);
}

void Layout::onAfterDrawStencil() {
    if (!_stencilSkipped) _stencilClip.afterShape(_mask_layer_le);
}

void Layout::onAfterVisitStencil() {
    if (!_stencilSkipped) _stencilClip.end();
    --s_stencilLevel;
}

// --- scissor ---

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

void Layout::onBeforeVisitScissor() {
    GLView* view = Director::getInstance()->getOpenGLView();
    // The state has to be saved before glEnable below, or the test would seem to have been on
    // already and onAfterVisitScissor would not switch it off.
    _scissorOldState = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (_scissorOldState && view) _clippingOldRect = view->getScissorRect();
    const Rect& rect = getClippingRect();
    glEnable(GL_SCISSOR_TEST);
    if (view) view->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void Layout::onAfterVisitScissor() {
    if (!_scissorOldState) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Content after this layout inside an enclosing scissor layout stays clipped by that one.
    if (GLView* view = Director::getInstance()->getOpenGLView())
        view->setScissorInPoints(_clippingOldRect.origin.x, _clippingOldRect.origin.y,
                                 _clippingOldRect.size.width, _clippingOldRect.size.height);
}

// The walk ends at the first ancestor that is not a Layout, so a clipping layout above a plain
// node is not found. The clipping type does not matter: a stencil clipping ancestor also limits
// the scissor box.
Layout* Layout::findClippingParent() const {
    for (Node* parent = _parent; parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (!layout) return nullptr;
        if (layout->isClippingEnabled()) return layout;
    }
    return nullptr;
}

bool Layout::clippingTransformChanged() const {
    const AffineTransform t = getNodeToWorldAffineTransform();
    const AffineTransform& o = _clippingTransform;
    return t.a != o.a || t.b != o.b || t.c != o.c || t.d != o.d || t.tx != o.tx || t.ty != o.ty;
}

const Rect& Layout::getClippingRect() {
    // The parent is found afresh each time: a remembered one may be gone or no longer clip.
    Layout* clippingParent = findClippingParent();
    Rect parentRect;
    // The recursion brings the rectangles of the clipping ancestors up to date first, so a change
    // far up the chain reaches this layout as a different parentRect.
    if (clippingParent) parentRect = clippingParent->getClippingRect();
    // The last condition tells a parent with an empty rectangle from no parent at all, as
    // parentRect is a default Rect in the second case. The first must cut everything away, the
    // second nothing.
    if (!_clippingRectDirty && !clippingTransformChanged() && parentRect.equals(_clippingOldParentRect) &&
        (clippingParent != nullptr) == _hadClippingParent)
        return _clippingRect;

    _clippingTransform = getNodeToWorldAffineTransform();
    _clippingOldParentRect = parentRect;
    _hadClippingParent = clippingParent != nullptr;
    const Vec2 world = convertToWorldSpace(Vec2());
    // Just the two diagonal terms of the transform scale the size: a 100 wide layout under a scale
    // of 2 gives a scissor width of 200.
    const float scissorWidth = _contentSize.width * _clippingTransform.a;
    const float scissorHeight = _contentSize.height * _clippingTransform.d;
    float x = world.x - scissorWidth * _anchorPoint.x;
    float y = world.y - scissorHeight * _anchorPoint.y;
    float w = scissorWidth;
    float h = scissorHeight;
    if (clippingParent) {
        const Rect& p = parentRect;
        // Each side that sticks out of the parent is cut off. With a zero anchor, a layout from 10
        // to 110 in a parent from 30 to 80 has a leftOffset of -20, giving x 30 and w 80; its
        // rightOffset of 30 then leaves w at 50, the parent's width.
        const float leftOffset = world.x - p.origin.x;
        if (leftOffset < 0) {
            x = p.origin.x;
            w += leftOffset;
        }
        const float rightOffset = (world.x + scissorWidth) - (p.origin.x + p.size.width);
        if (rightOffset > 0) w -= rightOffset;
        const float topOffset = (world.y + scissorHeight) - (p.origin.y + p.size.height);
        if (topOffset > 0) h -= topOffset;
        const float bottomOffset = world.y - p.origin.y;
        if (bottomOffset < 0) {
            y = p.origin.y;
            h += bottomOffset;
        }
        // A layout wholly outside its parent ends up with a negative size, which glScissor rejects
        // as an error; zero clips all of its content instead.
        w = std::max(w, 0.0f);
        h = std::max(h, 0.0f);
    }
    _clippingRect = Rect(x, y, w, h);
    _clippingRectDirty = false;
    return _clippingRect;
}

} // namespace kite::ui
