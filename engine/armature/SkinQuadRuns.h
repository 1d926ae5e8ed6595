#pragma once

#include "base/WeakRef.h"
#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/GLProgramState.h"
#include "renderer/QuadCommand.h"
#include "renderer/Texture2D.h"
#include "renderer/TexturedQuad.h"

#include <deque>
#include <vector>

namespace kite {
class Renderer;
}

namespace kite::studio {

// The quads of an armature's skins in armature space, in draw order, kept between frames: one
// quad command per run of neighbours that draw with one material, so that an armature whose
// skins did not change queues its few commands again without visiting a skin.
class SkinQuadRuns {
public:
    // Whether the quads collected last still stand for the skins.
    bool isCurrent() const { return _current; }
    void markStale() { _current = false; }

    // Starts collecting afresh, with room for the quads of up to expected skins.
    void begin(size_t expected);
    // One skin's quad, drawn with its texture, program state, blend function and global order.
    void add(const kite::TexturedQuad& quad, kite::Texture2D* texture, kite::GLProgramState* state,
             const kite::BlendFunc& blend, float globalOrder);
    // Queues the runs added since the last flush: what the caller queues next draws after them.
    void flush(kite::Renderer* renderer, const kite::Mat4& modelView);
    // Flushes and ends the collection; the runs stand for later frames when keep is true.
    void end(kite::Renderer* renderer, const kite::Mat4& modelView, bool keep);
    // Queues every run again, under the model-view given.
    void submit(kite::Renderer* renderer, const kite::Mat4& modelView);

    size_t getQuadCount() const { return _quads.size(); }
    size_t getRunCount() const { return _runCount; }
    const kite::TexturedQuad* getQuads() const { return _quads.data(); }
    // The command of a run as last queued.
    const kite::QuadCommand& getRunCommand(size_t run) const { return _commands.at(run); }

private:
    struct Run {
        size_t first = 0;
        size_t count = 0;
        // Weak: a skin that lets go of either marks the runs stale first.
        kite::WeakRef<kite::Texture2D> texture;
        kite::WeakRef<kite::GLProgramState> state;
        kite::BlendFunc blend;
        float globalOrder = 0;
        // Quads of neighbours join one command only where the renderer would batch them anyway.
        bool joinable = false;
    };

    bool joins(const Run& run, kite::Texture2D* texture, kite::GLProgramState* state,
               const kite::BlendFunc& blend, float globalOrder) const;
    void point(size_t run, const kite::Mat4& modelView);

    std::vector<kite::TexturedQuad> _quads;
    // The first _runCount are in use; the rest keep their references for the next collection.
    std::vector<Run> _runs;
    size_t _runCount = 0;
    // One per run, kept at stable addresses: a queue may still hold one from an earlier draw.
    std::deque<kite::QuadCommand> _commands;
    // Runs queued so far in this collection, and where the quads were at the first flush.
    size_t _flushed = 0;
    const kite::TexturedQuad* _firstFlushBase = nullptr;
    bool _current = false;
};

} // namespace kite::studio
