#pragma once

#include <cstddef>
#include <sys/types.h>
#include <vector>

namespace kite {

class RenderCommand;

// Commands of one queue in three lists by global order: negative, zero, positive.
class RenderQueue {
public:
    // NaN goes with the zero list.
    void push_back(RenderCommand* command);
    ssize_t size() const;
    // Sorts the negative and positive lists by ascending order; the zero list keeps its order.
    void sort();
    // Counted through the negative, zero and positive lists; null past the end.
    RenderCommand* operator[](ssize_t index) const;
    // Empties the lists, keeping their storage.
    void clear();

private:
    std::vector<RenderCommand*> _queueNegZ;
    std::vector<RenderCommand*> _queue0;
    std::vector<RenderCommand*> _queuePosZ;
};

} // namespace kite
