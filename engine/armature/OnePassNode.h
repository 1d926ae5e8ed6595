#pragma once

#include "core/Node.h"

namespace kite::studio {

// A node whose draw() takes its children itself: a visit draws once, under the node's own
// model-view matrix, after the children are sorted.
class OnePassNode : public kite::Node {
public:
    using kite::Node::visit;
    void visit(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags) override;
};

} // namespace kite::studio
