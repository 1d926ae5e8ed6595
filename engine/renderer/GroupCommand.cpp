/*
 * Lends render queue ids to group commands and takes them back for reuse, so a new queue is made
 * only when no id is free. A command borrows an id on construction, swaps it in init and returns
 * it on destruction; without a renderer its id is -1.
 */
#include "renderer/GroupCommand.h"

#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

namespace kite {

namespace {

GroupCommandManager* directorManager() {
    Renderer* renderer = RenderHost::renderer();
    return renderer ? renderer->getGroupCommandManager() : nullptr;
}

} // namespace

GroupCommandManager::GroupCommandManager(Renderer* renderer) : _renderer(renderer) {}

GroupCommandManager::~GroupCommandManager() = default;

int GroupCommandManager::getGroupID() {
    for (auto& [id, inUse] : _groupMapping) {
        if (!inUse) {
            inUse = true;
            return id;
        }
    }
    const int id = _renderer->createRenderQueue();
    _groupMapping[id] = true;
    return id;
}

void GroupCommandManager::releaseGroupID(int groupID) {
    auto found = _groupMapping.find(groupID);
    // Indexing instead of find would add a foreign id as free, and getGroupID could then hand it
    // out.
    if (found != _groupMapping.end()) found->second = false;
}

GroupCommand::GroupCommand() {
    _type = Type::GROUP;
    _manager = directorManager();
    if (!_manager) return;
    _manager->retain();
    _renderQueueID = _manager->getGroupID();
}

GroupCommand::~GroupCommand() {
    if (!_manager) return;
    // The id goes back first, as the release may destroy the manager.
    _manager->releaseGroupID(_renderQueueID);
    _manager->release();
}

void GroupCommand::init(float globalOrder) {
    _globalOrder = globalOrder;
    // Must precede the switch below, so the id returns to the manager that issued it.
    if (_manager) _manager->releaseGroupID(_renderQueueID);
    GroupCommandManager* current = directorManager();
    if (current != _manager) {
        if (current) current->retain();
        if (_manager) _manager->release();
        _manager = current;
    }
    _renderQueueID = _manager ? _manager->getGroupID() : -1;
}

} // namespace kite
