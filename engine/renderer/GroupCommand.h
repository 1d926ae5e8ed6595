#pragma once

#include "base/Ref.h"
#include "renderer/RenderCommand.h"

#include <unordered_map>

namespace kite {

class Renderer;

// Hands out render queue ids of a renderer: a free one when there is one, else a new queue.
class GroupCommandManager : public Ref {
public:
    // Queues are made on this renderer; not owned.
    explicit GroupCommandManager(Renderer* renderer);
    ~GroupCommandManager() override;

    int getGroupID();
    // Marks an id of this manager free; other ids are ignored.
    void releaseGroupID(int groupID);

private:
    Renderer* _renderer;
    std::unordered_map<int, bool> _groupMapping;
};

// Stands for a render queue: the queue's commands run where this command lands after sorting.
// Ids come from the Director's renderer.
class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    ~GroupCommand() override;

    // Stores the order, gives the id back and takes the first free one (possibly the same).
    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

protected:
    // The manager the id came from, retained, so that the id goes back to it even after the
    // Director's renderer changed.
    GroupCommandManager* _manager = nullptr;
    int _renderQueueID = -1;
};

} // namespace kite
