/*
 * Splits commands by the sign of their global order as they arrive, so that sorting touches just
 * the two non-zero lists and the indexed read walks all three as one sequence. A command must keep
 * its sign until the queue is cleared, since it is not moved between lists.
 */
#include "renderer/RenderQueue.h"

#include "renderer/RenderCommand.h"

#include <algorithm>

namespace kite {

namespace {

bool compareRenderCommand(const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
}

} // namespace

void RenderQueue::push_back(RenderCommand* command) {
    const float z = command->getGlobalOrder();
    if (z < 0) {
        _queueNegZ.push_back(command);
    } else if (z > 0) {
        _queuePosZ.push_back(command);
    } else {
        _queue0.push_back(command);
    }
}

ssize_t RenderQueue::size() const {
    return static_cast<ssize_t>(_queueNegZ.size() + _queue0.size() + _queuePosZ.size());
}

void RenderQueue::sort() {
    // std::sort is not stable: commands of equal non-zero order may change places.
    std::sort(_queueNegZ.begin(), _queueNegZ.end(), compareRenderCommand);
    std::sort(_queuePosZ.begin(), _queuePosZ.end(), compareRenderCommand);
}

RenderCommand* RenderQueue::operator[](ssize_t index) const {
    if (index < 0) return nullptr;
    auto i = static_cast<size_t>(index);
    if (i < _queueNegZ.size()) return _queueNegZ[i];
    // With 2 negative and 3 zero commands, index 4 becomes 2 here and reads the last zero command.
    i -= _queueNegZ.size();
    if (i < _queue0.size()) return _queue0[i];
    i -= _queue0.size();
    if (i < _queuePosZ.size()) return _queuePosZ[i];
    return nullptr;
}

void RenderQueue::clear() {
    _queueNegZ.clear();
    _queue0.clear();
    _queuePosZ.clear();
}

} // namespace kite
