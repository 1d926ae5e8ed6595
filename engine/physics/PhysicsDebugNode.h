#pragma once

#include "2d/nodes/DrawNode.h"
#include "math/Color.h"
#include "math/Mat4.h"

#include <cstdint>

struct cpSpace;

namespace kite {

class Renderer;

namespace extension {

// A draw node that paints every shape and joint of a physics-library space each frame, shapes
// coloured by the state of their bodies. The space is not owned. Without a space it draws nothing.
class PhysicsDebugNode : public DrawNode {
public:
    // Autoreleased.
    static PhysicsDebugNode* create(cpSpace* space);

    PhysicsDebugNode();
    ~PhysicsDebugNode() override;

    cpSpace* getSpace() const { return _space; }
    void setSpace(cpSpace* space) { _space = space; }

    // Clears the geometry, redraws the space and queues it.
    using DrawNode::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The colour of joints: green at half alpha.
    static const Color4F jointColor;

protected:
    cpSpace* _space = nullptr;
};

} // namespace extension

} // namespace kite
