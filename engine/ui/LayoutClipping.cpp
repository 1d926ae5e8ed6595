// Stencil and scissor clipping of a layout's content.
#include "2d/DrawNode.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/Renderer.h"
#include "ui/Layout.h"

#include <algorithm>

namespace kite::ui {

namespace {

// Stencil layouts being drawn, and the frame buffer's stencil bits (read once, by the first
// stencil layout drawn: a layout may switch clipping on before any GL context exists).
int s_stencilLevel = -1;
GLint s_stencilBits = -1;
bool s_tooDeepLogged = false;

// Visits nodes[from...] while their z order is below 0 (negativeOnly) or to the end; returns
// where it stopped.
size_t visitRange(Vector<Node*>& nodes, size_t from, bool negativeOnly, Renderer* renderer,
                  const Mat4& transform, uint32_t flags) {
    size_t i = from;
    for (; i < nodes.size(); ++i) {
        Node* node = nodes.at(i);
        if (negativeOnly && node->getLocalZOrder() >= 0) break;
        node->visit(renderer, transform, flags);
    }
    return i;
}

GLuint getUnsigned(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return static_cast<GLuint>(value);
}

} // namespace

int Layout::getStencilNestingLevel() {
    return s_stencilLevel;
}

void Layout::setClippingEnabled(bool enabled) {
    if (enabled == _clippingEnabled) return;
    _clippingEnabled = enabled;
    _clippingRectDirty = true;
    if (_clippingType != ClippingType::STENCIL) return;
    if (enabled) {
        _clippingStencil = DrawNode::create();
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
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(clipping);
}

void Layout::setStencilClippingSize() {
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || !_clippingStencil) return;
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(_contentSize.width, 0),
                             Vec2(_contentSize.width, _contentSize.height), Vec2(0, _contentSize.height)};
    const Color4F green(0, 1, 0, 1);
    _clippingStencil->clear();
    _clippingStencil->drawPolygon(corners, 4, green, 0, green);
}

// --- stencil ---

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);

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

    sortAllChildren();
    sortAllProtectedChildren();
    const size_t child = visitRange(_children, 0, true, renderer, _modelViewTransform, flags);
    const size_t protectedChild =
        visitRange(_protectedChildren, 0, true, renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    visitRange(_protectedChildren, protectedChild, false, renderer, _modelViewTransform, flags);
    visitRange(_children, child, false, renderer, _modelViewTransform, flags);

    _afterVisitCmdStencil.init(_globalZOrder);
    _afterVisitCmdStencil.func = [this] { onAfterVisitStencil(); };
    renderer->addCommand(&_afterVisitCmdStencil);

    renderer->popGroup();
    director->popMatrix(MatrixStackType::MODELVIEW);
}

void Layout::onBeforeVisitStencil() {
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
        return;
    }
    const GLuint mask = 1u << s_stencilLevel;
    _mask_layer_le = mask | (mask - 1);

    _currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    _currentStencilWriteMask = getUnsigned(GL_STENCIL_WRITEMASK);
    _currentStencilFunc = getUnsigned(GL_STENCIL_FUNC);
    glGetIntegerv(GL_STENCIL_REF, &_currentStencilRef);
    _currentStencilValueMask = getUnsigned(GL_STENCIL_VALUE_MASK);
    _currentStencilFail = getUnsigned(GL_STENCIL_FAIL);
    _currentStencilPassDepthFail = getUnsigned(GL_STENCIL_PASS_DEPTH_FAIL);
    _currentStencilPassDepthPass = getUnsigned(GL_STENCIL_PASS_DEPTH_PASS);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(mask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_currentDepthWriteMask);
    glDepthMask(GL_FALSE);
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);

    // A full-screen quad clears this layout's bit everywhere.
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadIdentityMatrix(MatrixStackType::MODELVIEW);
    director->pushMatrix(MatrixStackType::PROJECTION);
    director->loadIdentityMatrix(MatrixStackType::PROJECTION);
    DrawPrimitives::drawSolidRect(Vec2(-1, -1), Vec2(1, 1), Color4F(1, 1, 1, 1));
    director->popMatrix(MatrixStackType::PROJECTION);
    director->popMatrix(MatrixStackType::MODELVIEW);

    // The stencil shape drawn next sets the bit where the layout lies.
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void Layout::onAfterDrawStencil() {
    if (_stencilSkipped) return;
    glDepthMask(_currentDepthWriteMask);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(_mask_layer_le), _mask_layer_le);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Layout::onAfterVisitStencil() {
    if (!_stencilSkipped) {
        glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
        glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
        glStencilMask(_currentStencilWriteMask);
        if (!_currentStencilEnabled) glDisable(GL_STENCIL_TEST);
    }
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
    if (clippingParent) parentRect = clippingParent->getClippingRect();
    if (!_clippingRectDirty && !clippingTransformChanged() && parentRect.equals(_clippingOldParentRect) &&
        (clippingParent != nullptr) == _hadClippingParent)
        return _clippingRect;

    _clippingTransform = getNodeToWorldAffineTransform();
    _clippingOldParentRect = parentRect;
    _hadClippingParent = clippingParent != nullptr;
    const Vec2 world = convertToWorldSpace(Vec2());
    const float scissorWidth = _contentSize.width * _clippingTransform.a;
    const float scissorHeight = _contentSize.height * _clippingTransform.d;
    float x = world.x - scissorWidth * _anchorPoint.x;
    float y = world.y - scissorHeight * _anchorPoint.y;
    float w = scissorWidth;
    float h = scissorHeight;
    if (clippingParent) {
        const Rect& p = parentRect;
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
        w = std::max(w, 0.0f);
        h = std::max(h, 0.0f);
    }
    _clippingRect = Rect(x, y, w, h);
    _clippingRectDirty = false;
    return _clippingRect;
}

} // namespace kite::ui
