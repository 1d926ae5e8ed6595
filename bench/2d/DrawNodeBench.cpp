// A frame of one draw node holding 10,000 segments, cleared and redrawn every frame, in a
// 1136 x 640 headless target: the frame time of refilling, uploading and drawing its buffer,
// against the 60 Hz budget and, in paired rounds of wall time, beside the same triangles written
// by hand into a buffer of their own and drawn with one call. On the software rasteriser the
// hand-made frame alone may not fit the budget; the paired figure shows what the node adds, and
// the node's refill, the hand-made frame and its bare GL calls are timed alone beside it.
#include "2d/nodes/DrawNode.h"
#include "core/Director.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "math/Color.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace draw_node_bench {

constexpr int kSegments = 10000;

const kite::Color4F kColour(0.2f, 0.6f, 1.0f, 1.0f);

// The segments of frame `frame`, each as from, to.
template <class Segment>
void forEachSegment(int64_t frame, Segment segment) {
    const float shift = float(frame % 16);
    for (int i = 0; i < kSegments; ++i) {
        const float x = float(i % 100) * 11.0f + shift;
        const float y = float(i / 100) * 6.0f + 4.0f;
        segment(kite::Vec2(x, y), kite::Vec2(x + 9.0f, y + 2.0f));
    }
}

// The node cleared and refilled with the segments of frame `frame`.
void refill(kite::DrawNode* node, int64_t frame) {
    node->clear();
    forEachSegment(frame, [&](const kite::Vec2& from, const kite::Vec2& to) {
        node->drawSegment(from, to, 1.5f, kColour);
    });
}

// One frame of the node: cleared, refilled, visited, drawn and finished.
void nodeFrame(kite::DrawNode* node, kite::Renderer* renderer, int64_t frame) {
    refill(node, frame);
    glClear(GL_COLOR_BUFFER_BIT);
    node->visit(renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
    renderer->render();
    glFinish();
}

// A retained node in the target made current, or null (the benchmark skipped).
kite::DrawNode* retainedNode(benchmark::State& state) {
    kite::DrawNode* node = kite::bench::frameTarget().use() ? kite::DrawNode::create() : nullptr;
    if (!node || !kite::Director::getInstance()->getRenderer()) {
        state.SkipWithError("no GL context, renderer or draw node");
        return nullptr;
    }
    node->retain();
    return node;
}

void BM_DrawNodeSegmentsRedrawn(benchmark::State& state) {
    kite::DrawNode* node = retainedNode(state);
    if (!node) return;
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    // One frame outside the timing: the buffer grown, the program's variant made. Under load the
    // first frame alone can outlast the minimum time and be the only one timed.
    int64_t frame = 0;
    nodeFrame(node, renderer, frame++);
    for (auto _ : state) nodeFrame(node, renderer, frame++);
    state.counters["segments"] = kSegments;
    node->release();
}

// The node's six triangles of a segment (its vertex layout and program), written by hand into a
// vector kept across frames, uploaded into one buffer object and drawn with one call.
class HandSegments {
public:
    HandSegments()
        : _program(kite::GLProgramCache::getInstance()->getGLProgram(
              kite::GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR)) {
        _vertices.reserve(size_t(kSegments) * 18);
        glGenBuffers(1, &_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.capacity() * sizeof(Vertex)), nullptr,
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~HandSegments() { glDeleteBuffers(1, &_vbo); }
    HandSegments(const HandSegments&) = delete;
    HandSegments& operator=(const HandSegments&) = delete;

    bool ready() const { return _program && _vbo; }

    // The hand-made frame: the triangles written, then drawn.
    void frame(int64_t frame) {
        fill(frame);
        draw();
    }

    // The triangles of frame `frame` written into the kept vector.
    void fill(int64_t frame) {
        _vertices.clear();
        const kite::Color4B c(kColour);
        forEachSegment(frame, [&](const kite::Vec2& a, const kite::Vec2& b) {
            const kite::Vec2 n = (b - a).getPerp().getNormalized();
            const kite::Vec2 t = n.getPerp();
            const kite::Vec2 nw = n * 1.5f, tw = t * 1.5f;
            const kite::Vec2 v0 = b - (nw + tw), v1 = b + (nw - tw), v2 = b - nw, v3 = b + nw;
            const kite::Vec2 v4 = a - nw, v5 = a + nw, v6 = a - (nw - tw), v7 = a + (nw + tw);
            _vertices.insert(_vertices.end(), {{v0, c, -(n + t)},
                                               {v1, c, n - t},
                                               {v2, c, -n},
                                               {v3, c, n},
                                               {v1, c, n - t},
                                               {v2, c, -n},
                                               {v3, c, n},
                                               {v4, c, -n},
                                               {v2, c, -n},
                                               {v3, c, n},
                                               {v4, c, -n},
                                               {v5, c, n},
                                               {v6, c, t - n},
                                               {v4, c, -n},
                                               {v5, c, n},
                                               {v6, c, t - n},
                                               {v7, c, n + t},
                                               {v5, c, n}});
        });
    }

    // The GL calls alone: the vertices last written, uploaded and drawn with one call.
    void draw() {
        glClear(GL_COLOR_BUFFER_BIT);
        _program->use();
        _program->setUniformsForBuiltins(kite::Mat4::IDENTITY);
        kite::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        kite::GL::bindVAO(0);
        kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_vertices.size() * sizeof(Vertex)), _vertices.data());
        const auto at = [](size_t offset) { return reinterpret_cast<const GLvoid*>(offset); };
        glVertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              at(offsetof(Vertex, position)));
        glVertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                              sizeof(Vertex), at(offsetof(Vertex, color)));
        glVertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              at(offsetof(Vertex, texCoord)));
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(_vertices.size()));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glFinish();
    }

private:
    using Vertex = kite::DrawNode::Vertex;
    kite::GLProgram* _program;
    std::vector<Vertex> _vertices;
    GLuint _vbo = 0;
};

void BM_DrawNodeSegmentsVsHand(benchmark::State& state) {
    kite::DrawNode* node = retainedNode(state);
    if (!node) return;
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    HandSegments hand;
    if (hand.ready()) {
        // Both drawn twice first: the node's buffer grown, the programs' variants made.
        int64_t frame = 0;
        for (int k = 0; k < 2; ++k) {
            nodeFrame(node, renderer, frame);
            hand.frame(frame++);
        }
        kite::bench::PairedRounds rounds(
            [&] { return kite::bench::wallSeconds([&] { nodeFrame(node, renderer, frame++); }); },
            [&] { return kite::bench::wallSeconds([&] { hand.frame(frame++); }); });
        rounds.run(state, 1);
    } else {
        state.SkipWithError("no program or buffer for the hand-made frame");
    }
    node->release();
}

// The node's part of a frame without GL: the vertices of 10,000 segments written.
void BM_DrawNodeSegmentsRefilled(benchmark::State& state) {
    kite::DrawNode* node = retainedNode(state);
    if (!node) return;
    int64_t frame = 0;
    refill(node, frame++);
    for (auto _ : state) {
        refill(node, frame++);
        benchmark::DoNotOptimize(node->getBuffer());
    }
    state.counters["vertices"] = node->getBufferCount();
    node->release();
}

// The floors of the frame beside the budget: the hand-made frame (the triangles written and
// drawn), and its GL calls alone (the triangles written outside the timing, uploaded and drawn).
void BM_DrawNodeSegmentsHandFrame(benchmark::State& state) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no GL context");
    HandSegments hand;
    if (!hand.ready()) return state.SkipWithError("no program or buffer for the hand-made frame");
    int64_t frame = 0;
    hand.frame(frame++);
    for (auto _ : state) hand.frame(frame++);
}

void BM_DrawNodeSegmentsBareGL(benchmark::State& state) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no GL context");
    HandSegments hand;
    if (!hand.ready()) return state.SkipWithError("no program or buffer for the hand-made frame");
    hand.frame(0);
    // The frames of the others in turn: in two of every sixteen the segments reach past the
    // target's left edge, which costs the rasteriser more than the rest.
    int64_t frame = 1;
    for (auto _ : state) {
        state.PauseTiming();
        hand.fill(frame++);
        state.ResumeTiming();
        hand.draw();
    }
}

BENCHMARK(BM_DrawNodeSegmentsRedrawn)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNodeSegmentsRefilled)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNodeSegmentsHandFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNodeSegmentsBareGL)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNodeSegmentsVsHand)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
// The frame fits a 60 Hz frame.
const bool frameTarget = kite::bench::addRatioTarget(
    {"BM_DrawNodeSegmentsRedrawn/real_time", "", 1.0, kite::bench::kFrameBudgetNs});
// What the rasteriser holds: the node's frame beside the hand-made one.
const bool handTarget =
    kite::bench::addRatioTarget({"BM_DrawNodeSegmentsVsHand/iterations:30/manual_time", "", 1.3, 0, true});

} // namespace draw_node_bench
