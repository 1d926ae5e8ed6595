#pragma once

#include "armature/OnePassNode.h"

#include <memory>
#include <vector>

namespace kite {
class GroupCommand;
}

namespace kite::studio {

// A container of armatures: each run of consecutive armature children draws inside a render
// group of its own at the batch node's global z order.
class BatchNode : public OnePassNode {
public:
    static BatchNode* create();
    BatchNode();
    ~BatchNode() override;

    using kite::Node::addChild;
    void addChild(kite::Node* child, int localZOrder, int tag) override;
    void addChild(kite::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(kite::Node* child, bool cleanup = true) override;
    using kite::Node::draw;
    void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;
    bool init() override;

    size_t getGroupCommandCount() const { return _groupCommands.size(); }

private:
    void adopt(kite::Node* child);
    void openGroup(kite::Renderer* renderer, size_t run);

    std::vector<std::unique_ptr<kite::GroupCommand>> _groupCommands;
};

} // namespace kite::studio
