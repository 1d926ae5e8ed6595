#include "armature/SkinQuadRuns.h"

#include "renderer/Renderer.h"

namespace kite::studio {
namespace {

template <typename T>
void keepWeakly(kite::WeakRef<T>& slot, T* object) {
    if (slot.get() != object) slot.reset(object);
}

} // namespace

void SkinQuadRuns::begin(size_t expected) {
    _current = false;
    _quads.clear();
    _quads.reserve(expected);
    _runCount = 0;
    _flushed = 0;
    _firstFlushBase = nullptr;
}

bool SkinQuadRuns::joins(const Run& run, kite::Texture2D* texture, kite::GLProgramState* state,
                         const kite::BlendFunc& blend, float globalOrder) const {
    return run.joinable && run.globalOrder == globalOrder && run.blend == blend && run.state.get() == state &&
           run.texture.get() == texture;
}

void SkinQuadRuns::add(const kite::TexturedQuad& quad, kite::Texture2D* texture, kite::GLProgramState* state,
                       const kite::BlendFunc& blend, float globalOrder) {
    if (_runCount > _flushed && joins(_runs[_runCount - 1], texture, state, blend, globalOrder)) {
        ++_runs[_runCount - 1].count;
    } else {
        if (_runCount == _runs.size()) _runs.emplace_back();
        Run& run = _runs[_runCount++];
        run.first = _quads.size();
        run.count = 1;
        keepWeakly(run.texture, texture);
        keepWeakly(run.state, state);
        run.blend = blend;
        run.globalOrder = globalOrder;
        // The renderer batches neither a state with uniforms nor across global orders other
        // than zero, whose commands it sorts: such skins keep a command each.
        run.joinable = globalOrder == 0 && state && state->getUniformCount() == 0;
    }
    _quads.push_back(quad);
}

void SkinQuadRuns::point(size_t index, const kite::Mat4& modelView) {
    while (_commands.size() <= index) _commands.emplace_back();
    const Run& run = _runs[index];
    kite::Texture2D* texture = run.texture.get();
    _commands[index].init(run.globalOrder, texture ? texture->getName() : 0, run.state.get(), run.blend,
                          _quads.data() + run.first, static_cast<ssize_t>(run.count), modelView);
}

void SkinQuadRuns::flush(kite::Renderer* renderer, const kite::Mat4& modelView) {
    if (_flushed == _runCount) return;
    if (!_firstFlushBase) _firstFlushBase = _quads.data();
    for (size_t i = _flushed; i < _runCount; ++i) {
        point(i, modelView);
        renderer->addCommand(&_commands[i]);
    }
    _flushed = _runCount;
}

void SkinQuadRuns::end(kite::Renderer* renderer, const kite::Mat4& modelView, bool keep) {
    flush(renderer, modelView);
    // Quads added after an early flush may have moved the store: the queued commands follow it.
    if (_firstFlushBase && _firstFlushBase != _quads.data())
        for (size_t i = 0; i < _runCount; ++i) point(i, modelView);
    // Commands past the runs may still be queued from an earlier draw: they draw nothing now.
    for (size_t i = _runCount; i < _commands.size(); ++i)
        _commands[i].init(_commands[i].getGlobalOrder(), 0, nullptr, kite::BlendFunc::DISABLE, nullptr, 0,
                          modelView);
    _current = keep;
}

void SkinQuadRuns::submit(kite::Renderer* renderer, const kite::Mat4& modelView) {
    for (size_t i = 0; i < _runCount; ++i) {
        point(i, modelView);
        renderer->addCommand(&_commands[i]);
    }
}

} // namespace kite::studio
