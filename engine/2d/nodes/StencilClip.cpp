/*
 * Confines drawing to a shape through one stencil bit. begin saves the GL state and resets the
 * bit, the caller draws the shape, afterShape switches to testing, the caller draws the content,
 * and end restores the stencil state. The depth write mask comes back in afterShape, not in end,
 * so the three calls belong together in this order.
 */
#include "2d/nodes/StencilClip.h"

#include "core/Director.h"
#include "renderer/DrawPrimitives.h"

namespace kite {

namespace {

GLuint getUnsigned(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return static_cast<GLuint>(value);
}

} // namespace

void StencilClip::begin(GLuint bit, bool inverted) {
    _enabled = glIsEnabled(GL_STENCIL_TEST);
    _writeMask = getUnsigned(GL_STENCIL_WRITEMASK);
    _func = getUnsigned(GL_STENCIL_FUNC);
    glGetIntegerv(GL_STENCIL_REF, &_ref);
    _valueMask = getUnsigned(GL_STENCIL_VALUE_MASK);
    _fail = getUnsigned(GL_STENCIL_FAIL);
    _passDepthFail = getUnsigned(GL_STENCIL_PASS_DEPTH_FAIL);
    _passDepthPass = getUnsigned(GL_STENCIL_PASS_DEPTH_PASS);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_depthWriteMask);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glDepthMask(GL_FALSE);
    // GL_NEVER fails every fragment, so no colour is written and only the fail operation acts,
    // limited to bit by the write mask.
    glStencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
    glStencilOp(inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);

    Director* director = Director::getInstance();
    // Identity matrices leave the corners (-1, -1) and (1, 1) in clip space, where they span the
    // whole viewport.
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadIdentityMatrix(MatrixStackType::MODELVIEW);
    director->pushMatrix(MatrixStackType::PROJECTION);
    director->loadIdentityMatrix(MatrixStackType::PROJECTION);
    DrawPrimitives::drawSolidRect(Vec2(-1, -1), Vec2(1, 1), Color4F(1, 1, 1, 1));
    director->popMatrix(MatrixStackType::PROJECTION);
    director->popMatrix(MatrixStackType::MODELVIEW);

    glStencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
    glStencilOp(inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void StencilClip::afterShape(GLuint layerMask) const {
    glDepthMask(_depthWriteMask);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(layerMask), layerMask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilClip::end() const {
    glStencilFunc(_func, _ref, _valueMask);
    glStencilOp(_fail, _passDepthFail, _passDepthPass);
    glStencilMask(_writeMask);
    if (!_enabled) glDisable(GL_STENCIL_TEST);
}

} // namespace kite
