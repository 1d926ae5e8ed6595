// A TMX tile layer of 256 x 256 cells of 8 x 8 pixels scrolled every frame in a 1136 x 640
// headless target: the layer is moved, visited and rendered, against the floor of the same
// quads kept in one static buffer and drawn through the same program at the same offset. Every
// cell holds a tile: 65,536 quads, past what one draw call reaches with 16-bit indices, so the
// floor draws them 16,384 at a time, as the atlas does.
#include "2d/tilemaps/TMXLayer.h"
#include "2d/tilemaps/TMXXMLParser.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "floors/TileLayerXml.h"
#include "harness/HeadlessTarget.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TexturedQuad.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tile_layer_bench {

constexpr int kCells = 256;
constexpr int kTile = 8;
constexpr ssize_t kChunk = kite::TextureAtlas::QUADS_PER_CHUNK;

// Points the quad attributes at the bound array buffer from quad `first` on.
void pointAttributesAt(ssize_t first) {
    constexpr GLsizei stride = sizeof(kite::QuadVertex);
    const auto base = static_cast<uintptr_t>(first) * sizeof(kite::TexturedQuad);
    glVertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(kite::QuadVertex, vertices)));
    glVertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(kite::QuadVertex, colors)));
    glVertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(kite::QuadVertex, texCoords)));
}

// Where the layer stands in a frame: it scrolls left and down across a quarter of its size and
// back, so that the window stays covered.
kite::Vec2 scroll(int64_t frame) {
    const int span = kCells * kTile / 4;
    const int step = static_cast<int>(frame % (2 * span));
    const int shift = step < span ? step : 2 * span - step;
    return kite::Vec2(-float(shift), -float(shift));
}

struct LayerFrame {
    LayerFrame() {
        kite::AutoreleasePool pool;
        info = kite::TMXMapInfo::createWithXML(kite::bench::squareTileLayerXml("big", kCells),
                                               kite::bench::tileLayerTilesetDirectory());
        if (!info || info->getLayers().empty() || info->getTilesets().empty()) return;
        info->retain();
        layer = kite::TMXLayer::create(info->getTilesets().at(0), info->getLayers().at(0), info);
        if (!layer) return;
        layer->retain();
        layer->setupTiles();
        renderer.initGLView();
    }
    ~LayerFrame() {
        if (layer) layer->release();
        if (info) info->release();
    }
    bool ready() const { return layer != nullptr; }
    ssize_t quads() const { return layer->getTextureAtlas()->getTotalQuads(); }

    void draw(int64_t frame) {
        layer->setPosition(scroll(frame));
        layer->visit(&renderer, kite::Mat4::IDENTITY, 0);
        renderer.render();
    }

    kite::TMXMapInfo* info = nullptr;
    kite::TMXLayer* layer = nullptr;
    kite::Renderer renderer;
};

// The floor: the layer's quads uploaded once, drawn with its program, texture and blending.
struct StaticBufferFrame {
    StaticBufferFrame() {
        if (!source.ready()) return;
        kite::TextureAtlas* atlas = source.layer->getTextureAtlas();
        count = atlas->getTotalQuads();
        texture = atlas->getTexture()->getName();
        // The layer's own: its texture has premultiplied alpha.
        blend = source.layer->getBlendFunc();
        // One chunk's indices; every chunk is drawn with them from its own first vertex.
        std::vector<GLushort> indices;
        indices.reserve(static_cast<size_t>(std::min(count, kChunk)) * 6);
        for (ssize_t i = 0; i < std::min(count, kChunk); ++i)
            for (GLushort offset : {0, 1, 2, 3, 2, 1})
                indices.push_back(static_cast<GLushort>(i * 4 + offset));
        state = kite::GLProgramState::getOrCreateWithGLProgramName(
            kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(kite::TexturedQuad)), atlas->getQuads(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~StaticBufferFrame() { glDeleteBuffers(2, buffers); }
    bool ready() const { return source.ready() && state; }
    ssize_t quads() const { return count; }

    void draw(int64_t frame) {
        kite::Mat4 modelView;
        const kite::Vec2 at = scroll(frame);
        kite::Mat4::createTranslation(at.x, at.y, 0, &modelView);
        kite::GL::bindTexture2D(texture);
        kite::GL::blendFunc(blend.src, blend.dst);
        state->apply(modelView);
        kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        for (ssize_t first = 0; first < count; first += kChunk) {
            pointAttributesAt(first);
            glDrawElements(GL_TRIANGLES, GLsizei(std::min(kChunk, count - first) * 6), GL_UNSIGNED_SHORT,
                           nullptr);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    LayerFrame source;
    ssize_t count = 0;
    GLuint texture = 0;
    kite::BlendFunc blend = kite::BlendFunc::ALPHA_PREMULTIPLIED;
    kite::GLProgramState* state = nullptr;
    GLuint buffers[2] = {};
};

template <typename Frame>
void runFrames(benchmark::State& state) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    auto frame = std::make_unique<Frame>();
    if (!frame->ready()) return state.SkipWithError("the layer could not be built");
    // One frame outside the timing: first uses of the program and buffers.
    int64_t n = 0;
    frame->draw(n);
    glFinish();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        frame->draw(++n);
        glFinish();
    }
    state.counters["quads"] = double(frame->quads());
}

void BM_TileLayerFloorStaticBuffer(benchmark::State& state) {
    runFrames<StaticBufferFrame>(state);
}
BENCHMARK(BM_TileLayerFloorStaticBuffer)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TileLayerScrolled(benchmark::State& state) {
    runFrames<LayerFrame>(state);
}
BENCHMARK(BM_TileLayerScrolled)->UseRealTime()->Unit(benchmark::kMillisecond);

const bool kTileLayerTargets =
    kite::bench::addRatioTarget(
        {"BM_TileLayerScrolled/real_time", "BM_TileLayerFloorStaticBuffer/real_time", 1.5}) &&
    kite::bench::addRatioTarget({"BM_TileLayerScrolled/real_time", "", 1.0, kite::bench::kFrameBudgetNs});

} // namespace tile_layer_bench
