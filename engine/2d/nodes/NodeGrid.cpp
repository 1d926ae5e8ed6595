/*
 * Draws a target and the children through a grid by bracketing their render commands. visit queues
 * a begin command, the subtree and an end command into one render group; the grid is called only
 * when the renderer runs that group, through beginGridDraw and endGridDraw on either side of the
 * subtree's commands. The commands are members and capture this node, so it must live until the
 * queue has run.
 */
#include "2d/nodes/NodeGrid.h"

#include "core/Director.h"
#include "renderer/GridBase.h"
#include "renderer/Renderer.h"

namespace kite {

NodeGrid* NodeGrid::create() {
    auto* node = new NodeGrid();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

NodeGrid::~NodeGrid() {
    if (_gridTarget) _gridTarget->release();
    if (_nodeGrid) _nodeGrid->release();
}

void NodeGrid::setTarget(Node* target) {
    if (target) target->retain();
    Node* previous = _gridTarget;
    _gridTarget = target;
    // Last: the old target may be what keeps this node (an ancestor, or the node itself).
    if (previous) previous->release();
}

void NodeGrid::setGrid(GridBase* grid) {
    // Retained first, so that setting the grid already held cannot destroy it.
    if (grid) grid->retain();
    if (_nodeGrid) _nodeGrid->release();
    _nodeGrid = grid;
}

void NodeGrid::beginGridDraw() {
    if (_nodeGrid && _nodeGrid->isActive()) _nodeGrid->beforeDraw();
}

void NodeGrid::endGridDraw() {
    if (_nodeGrid && _nodeGrid->isActive()) _nodeGrid->afterDraw(this);
}

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || _visiting) return;
    _visiting = true;

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);

    // Read once, so that the projection set here is matched by the restore below even if visiting
    // a child changes the grid's state.
    const bool gridActive = _nodeGrid && _nodeGrid->isActive();
    Projection beforeProjection = director->getProjection();
    if (gridActive) _nodeGrid->set2DProjection();

    _gridBeginCommand.init(_globalZOrder);
    _gridBeginCommand.func = [this] { beginGridDraw(); };
    renderer->addCommand(&_gridBeginCommand);

    if (_gridTarget) _gridTarget->visit(renderer, _modelViewTransform, flags);

    if (_children.empty()) {
        draw(renderer, _modelViewTransform, flags);
    } else {
        sortAllChildren();
        size_t i = 0;
        // Children with a negative local z go before this node's own draw, the rest after: z
        // values -2, -1, 0 and 3 split after the second. The size is read again at each step, and
        // the second loop resumes at the index where this one stopped.
        for (; i < _children.size(); ++i) {
            Node* child = childAt(i);
            if (child == nullptr || child->getLocalZOrder() >= 0) break;
            child->visit(renderer, _modelViewTransform, flags);
        }
        draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); ++i) {
            Node* child = childAt(i);
            if (child) child->visit(renderer, _modelViewTransform, flags);
        }
    }

    setOrderOfArrival(0);

    if (gridActive) director->setProjection(beforeProjection);

    _gridEndCommand.init(_globalZOrder);
    _gridEndCommand.func = [this] { endGridDraw(); };
    renderer->addCommand(&_gridEndCommand);

    renderer->popGroup();
    director->popMatrix(MatrixStackType::MODELVIEW);
    _visiting = false;
}

} // namespace kite
