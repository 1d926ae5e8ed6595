#pragma once

#include "core/Node.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"

namespace kite {

class GridBase;

// A node whose subtree (an optional target, then its children) is drawn through a grid while
// the grid is active; otherwise it draws like a plain node inside its own render group.
class NodeGrid : public Node {
public:
    static NodeGrid* create();
    ~NodeGrid() override;

    // Drawn first inside the grid; not a child, no parent link. Retained; null allowed.
    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }
    // Retained; null allowed.
    void setGrid(GridBase* grid);
    GridBase* getGrid() const { return _nodeGrid; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    void beginGridDraw();
    void endGridDraw();

    Node* _gridTarget = nullptr;
    GridBase* _nodeGrid = nullptr;
    // True while this node visits its target and children: a target that leads back here (the
    // node itself or an ancestor) stops there.
    bool _visiting = false;
    GroupCommand _groupCommand;
    CustomCommand _gridBeginCommand;
    CustomCommand _gridEndCommand;
};

} // namespace kite
