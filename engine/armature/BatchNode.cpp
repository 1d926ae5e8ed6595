/*
 * Draws the children in list order and gives each unbroken run of armatures its own render group.
 * The add and remove overrides keep an armature's link to the batch in step with its place in the
 * child list, and draw opens and closes the groups through openGroup. Group commands are kept from
 * frame to frame and only ever grow in number.
 */
#include "armature/BatchNode.h"

#include "armature/Armature.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GroupCommand.h"
#include "renderer/Renderer.h"

#include <new>

namespace kite::studio {

BatchNode* BatchNode::create() {
    auto* batch = new (std::nothrow) BatchNode();
    if (!batch) return nullptr;
    if (!batch->init()) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

BatchNode::BatchNode() = default;

BatchNode::~BatchNode() {
    // An armature held elsewhere can outlive the batch, so its link is cleared here.
    for (Node* child : _children)
        if (auto* armature = dynamic_cast<Armature*>(child)) armature->setBatchNode(nullptr);
}

bool BatchNode::init() {
    const bool done = Node::init();
    setGLProgramState(kite::GLProgramState::getOrCreateWithGLProgramName(
        kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return done;
}

void BatchNode::adopt(kite::Node* child) {
    auto* armature = dynamic_cast<Armature*>(child);
    if (!armature) return;
    armature->setBatchNode(this);
    if (_groupCommands.empty()) _groupCommands.push_back(std::make_unique<kite::GroupCommand>());
}

void BatchNode::addChild(kite::Node* child, int localZOrder, int tag) {
    Node::addChild(child, localZOrder, tag);
    // The link is made only if the base call really made this node the parent.
    if (child && child->getParent() == this) adopt(child);
}

void BatchNode::addChild(kite::Node* child, int localZOrder, const std::string& name) {
    Node::addChild(child, localZOrder, name);
    if (child && child->getParent() == this) adopt(child);
}

void BatchNode::removeChild(kite::Node* child, bool cleanup) {
    // Unlinked first, because the removal may drop the last reference to the child.
    if (auto* armature = dynamic_cast<Armature*>(child); armature && child->getParent() == this)
        armature->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void BatchNode::openGroup(kite::Renderer* renderer, size_t run) {
    // A command of its own for each run: every run keeps its queue this frame.
    while (_groupCommands.size() <= run) _groupCommands.push_back(std::make_unique<kite::GroupCommand>());
    kite::GroupCommand* command = _groupCommands[run].get();
    // The command joins the current queue before its own is pushed; otherwise it would land inside
    // its own group.
    command->init(_globalZOrder);
    renderer->addCommand(command);
    renderer->pushGroup(command->getRenderQueueID());
}

void BatchNode::draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) {
    bool groupOpen = false;
    size_t runs = 0;
    // Children armature, armature, sprite, armature give run 0, a sprite outside any group, then
    // run 1.
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (dynamic_cast<Armature*>(child)) {
            if (!groupOpen) {
                openGroup(renderer, runs++);
                groupOpen = true;
            }
        } else if (groupOpen) {
            renderer->popGroup();
            groupOpen = false;
        }
        child->visit(renderer, transform, flags);
    }
    if (groupOpen) renderer->popGroup();
}

} // namespace kite::studio
