/*
 * Visits a node with a single draw() call and does not visit its children, which are left to
 * draw().
 */
#include "armature/OnePassNode.h"

#include "core/Director.h"

namespace kite::studio {

void OnePassNode::visit(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    kite::Director* director = kite::Director::getInstance();
    // Pushed only after the visibility test, so the early return leaves the matrix stack balanced.
    director->pushMatrix(kite::MatrixStackType::MODELVIEW);
    director->loadMatrix(kite::MatrixStackType::MODELVIEW, _modelViewTransform);
    sortAllChildren();
    draw(renderer, _modelViewTransform, flags);
    _orderOfArrival = 0;
    director->popMatrix(kite::MatrixStackType::MODELVIEW);
}

} // namespace kite::studio
