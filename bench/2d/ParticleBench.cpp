// A frame of 10 emitters of 1,000 live particles each (gravity mode, spinning, fading, shrinking;
// small, so that the software rasteriser's fill does not hide the CPU work)
// in a 1136 x 640 headless target: every emitter updated by 1/60 s, then the tree visited and
// rendered. Self-drawing systems (one quad command each, merged by the renderer) and the same
// systems in one particle batch node, against the floor of the same particles stepped by a bare
// loop, written into one quad array, uploaded once and drawn with one glDrawElements.
//
// The renderer draws a self-drawing system's quads from client memory; its own vertex buffer is
// never drawn from. Two more figures show what the per-frame upload into that buffer costs:
// uploading the whole buffer every frame, and no upload at all.
#include "2d/particles/ParticleBatchNode.h"
#include "2d/particles/ParticleBuiltinTexture.h"
#include "2d/particles/ParticleSystemQuad.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Node.h"
#include "harness/HeadlessTarget.h"
#include "harness/Targets.h"
#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TexturedQuad.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace particle_bench {

// The product of these two, 10,000 quads, sizes the batch node and the floor's arrays. The floor
// numbers its vertices with 16-bit indices, so the product must stay at or below 16,384 quads
// (65,536 vertices).
constexpr int kEmitters = 10;
constexpr int kParticles = 1000;
// Lives of 2 s at 1,000 per second: after the warm-up every emitter is full, and each frame
// about 17 particles of each die and are replaced.
constexpr float kLife = 2;
constexpr float kRate = 1000;
// At 1/60 s a frame this is 3 s, one and a half lives, so it must grow if kLife does.
constexpr int kWarmUpFrames = 180;

// One target serves every benchmark, built on the first get(). use() has to succeed before a scene
// or floor is built, since configure, the batch node and the floor's draw all read the texture it
// stores.
struct Target {
    kite::bench::HeadlessTarget gl{kite::bench::kFrameWidth, kite::bench::kFrameHeight};

    static Target& get() {
        static Target target;
        return target;
    }

    // Makes the context current; false without one or without the texture.
    bool use() {
        // The context is made current first, because the texture is only asked for once GL can be
        // used.
        if (!gl.use()) return false;
        texture = kite::getBuiltinParticleTexture();
        return texture != nullptr;
    }

    kite::Texture2D* texture = nullptr;

private:
    Target() = default;
};

// Spreads the emitters over five columns and two rows, clear of the edges: in 1136 x 640, emitter
// 0 stands at about (189, 213) and emitter 9 at about (947, 427).
kite::Vec2 emitterPosition(int e) {
    return kite::Vec2(float(kite::bench::kFrameWidth) * float(e % 5 + 1) / 6,
                      float(kite::bench::kFrameHeight) * float(e / 5 + 1) / 3);
}

// The whole own vertex buffer uploaded after every update.
class WholeUploadSystem : public kite::ParticleSystemQuad {
public:
    void postStep() override {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        // glBufferSubData allocates nothing, so the buffer must already hold _totalParticles
        // quads. The size is the capacity, not the live count.
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        GLsizeiptr(_totalParticles) * GLsizeiptr(sizeof(kite::TexturedQuad)), _quads);
        // Unbound again because, with an array buffer bound, GL would read the renderer's
        // client-memory pointers as offsets into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
};

// Nothing uploaded: the renderer draws from the quads in client memory anyway.
class NoUploadSystem : public kite::ParticleSystemQuad {
public:
    // The empty override replaces the engine's own postStep, which a plain ParticleSystemQuad
    // would run.
    void postStep() override {}
};

enum class Upload { Engine, Whole, None };

// Gives an autoreleased system, or null if its initialisation fails. The caller must add it to a
// parent before the surrounding pool drains, or it is freed.
template <typename T>
kite::ParticleSystemQuad* makeSystem() {
    auto* system = new T();
    if (!system->initWithTotalParticles(kParticles)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

// FloorFrame::birth and FloorFrame::step repeat these numbers by hand. Change both together, or
// the floor no longer does the same motion and the ratios lose their meaning.
void configure(kite::ParticleSystemQuad* system, int e) {
    system->setTexture(Target::get().texture);
    system->setDuration(kite::ParticleSystem::DURATION_INFINITY);
    system->setGravity(kite::Vec2(0, -20));
    system->setSpeed(60);
    system->setSpeedVar(20);
    system->setRadialAccel(10);
    system->setTangentialAccel(10);
    system->setAngle(90);
    system->setAngleVar(360);
    system->setPosition(emitterPosition(e));
    system->setPosVar(kite::Vec2(10, 10));
    system->setLife(kLife);
    system->setStartSize(4);
    system->setStartSizeVar(2);
    system->setEndSize(2);
    system->setStartSpin(0);
    system->setEndSpin(180);
    system->setStartColor(kite::Color4F(1, 0.5f, 0.2f, 1));
    system->setStartColorVar(kite::Color4F(0.2f, 0.2f, 0.2f, 0));
    system->setEndColor(kite::Color4F(0.2f, 0.2f, 1, 0));
    system->setEmissionRate(kRate);
}

struct ParticleScene {
    ParticleScene(bool batched, Upload upload) {
        // Drains when the constructor ends. By then the root has been retained and every system
        // has a parent, so only the temporary references go.
        kite::AutoreleasePool pool;
        root = kite::Node::create();
        root->retain();
        kite::Node* parent = root;
        if (batched) {
            parent =
                kite::ParticleBatchNode::createWithTexture(Target::get().texture, kEmitters * kParticles);
            root->addChild(parent);
        }
        for (int e = 0; e < kEmitters; ++e) {
            kite::ParticleSystemQuad* system = upload == Upload::Whole ? makeSystem<WholeUploadSystem>()
                                               : upload == Upload::None
                                                   ? makeSystem<NoUploadSystem>()
                                                   : makeSystem<kite::ParticleSystemQuad>();
            configure(system, e);
            parent->addChild(system);
            systems.push_back(system);
        }
        renderer.initGLView();
        // Warm-up only steps the systems; nothing is visited or drawn.
        for (int frame = 0; frame < kWarmUpFrames; ++frame) update();
    }
    ~ParticleScene() { root->release(); }

    void update() {
        // Stepped by direct calls with a fixed time, so the motion doesn't depend on how fast the
        // benchmark runs.
        for (kite::ParticleSystemQuad* system : systems) system->update(kite::bench::kFrameSeconds);
    }

    void draw() {
        update();
        // The visit queues the commands that render() then draws, so it has to come after the
        // update and before the render.
        root->visit(&renderer, kite::Mat4::IDENTITY, 0);
        renderer.render();
    }

    int live() const {
        int count = 0;
        for (const kite::ParticleSystemQuad* system : systems) count += system->getParticleCount();
        return count;
    }

    kite::Node* root = nullptr;
    std::vector<kite::ParticleSystemQuad*> systems; // held by their parent
    kite::Renderer renderer;
};

// Gives a value from -1 to 1. The scale suits a RAND_MAX of 2^31 - 1: a rand() of 2^30 becomes
// 0.5, and so 0.
float random11() {
    return 2 * (float(std::rand()) * 0x1p-31f) - 1;
}

// The floor: the same motion in a bare loop over plain records, quads written into one array,
// uploaded once and drawn with one glDrawElements.
struct FloorFrame {
    // pos is the offset from the emitter at start, so its direction is also the radial direction.
    // The deltas are changes per second.
    struct Particle {
        kite::Vec2 pos, start, dir;
        kite::Color4F color, colorDelta;
        float size, sizeDelta, rotation, rotationDelta, life;
    };

    FloorFrame() : particles(kEmitters * kParticles), quads(kEmitters * kParticles) {
        std::vector<GLushort> indices;
        for (int i = 0; i < kEmitters * kParticles; ++i) {
            // Each quad is two triangles sharing the diagonal 1-2: quad 1 gets 4, 5, 6 and 7, 6,
            // 5. The highest index is 39,999.
            const auto base = static_cast<GLushort>(i * 4);
            for (GLushort offset : {0, 1, 2, 3, 2, 1})
                indices.push_back(static_cast<GLushort>(base + offset));
            kite::TexturedQuad& q = quads[static_cast<size_t>(i)];
            // Texture coordinates are written only here; step rewrites just the positions and
            // colours.
            q.tl.texCoords = {0, 0};
            q.bl.texCoords = {0, 1};
            q.tr.texCoords = {1, 0};
            q.br.texCoords = {1, 1};
            // Particle 2,500 belongs to emitter 2. birth sets a full life, so the age has to be
            // assigned after it. The lives then run from 0.002 s to 2 s within each emitter; with
            // equal lives, all particles would be reborn in the same frame.
            birth(particles[static_cast<size_t>(i)], i / kParticles);
            // Spread the ages as in the warmed-up systems.
            particles[static_cast<size_t>(i)].life = kLife * float(i % kParticles + 1) / kParticles;
        }
        state = kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~FloorFrame() { glDeleteBuffers(2, buffers); }

    // Overwrites every field, so a dead particle's slot can be reused as it is. The deltas carry
    // the start values to the end values over one life: a size of 6 shrinks by (6 - 2) / 2 = 2 a
    // second.
    static void birth(Particle& p, int e) {
        p.life = kLife;
        p.start = emitterPosition(e);
        p.pos = kite::Vec2(10 * random11(), 10 * random11());
        const float angle = (90 + 360 * random11()) * float(M_PI) / 180;
        const float speed = 60 + 20 * random11();
        p.dir = kite::Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.color = kite::Color4F(1 + 0.2f * random11(), 0.5f + 0.2f * random11(), 0.2f + 0.2f * random11(), 1);
        p.colorDelta = kite::Color4F((0.2f - p.color.r) / kLife, (0.2f - p.color.g) / kLife,
                                     (1 - p.color.b) / kLife, -1 / kLife);
        p.size = 4 + 2 * random11();
        p.sizeDelta = (2 - p.size) / kLife;
        p.rotation = 0;
        p.rotationDelta = 180 / kLife;
    }

    void step(Particle& p, kite::TexturedQuad& q) {
        // A particle exactly on its emitter has no direction, so it gets no radial or tangential
        // push.
        kite::Vec2 radial = p.pos.x || p.pos.y ? p.pos.getNormalized() : kite::Vec2();
        // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        kite::Vec2 tangential(-radial.y, radial.x);
        p.dir += (radial * 10 + tangential * 10 + kite::Vec2(0, -20)) * kite::bench::kFrameSeconds;
        // Uses the velocity just updated above, so the order of these two lines affects the path.
        p.pos += p.dir * kite::bench::kFrameSeconds;
        p.color.r += p.colorDelta.r * kite::bench::kFrameSeconds;
        p.color.g += p.colorDelta.g * kite::bench::kFrameSeconds;
        p.color.b += p.colorDelta.b * kite::bench::kFrameSeconds;
        p.color.a += p.colorDelta.a * kite::bench::kFrameSeconds;
        p.size = std::max(0.0f, p.size + p.sizeDelta * kite::bench::kFrameSeconds);
        p.rotation += p.rotationDelta * kite::bench::kFrameSeconds;

        const kite::Color4B color(uint8_t(p.color.r * 255), uint8_t(p.color.g * 255),
                                  uint8_t(p.color.b * 255), uint8_t(p.color.a * 255));
        q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = color;
        const float h = p.size / 2, x = p.start.x + p.pos.x, y = p.start.y + p.pos.y;
        // The angle is negated so that positive rotation turns clockwise. At 90 degrees c is 0 and
        // s is -1, and the bottom-left corner lands at (x - h, y + h), where the top-left was.
        const float r = -p.rotation * float(M_PI) / 180, c = std::cos(r), s = std::sin(r);
        q.bl.vertices = kite::Vec3(x - h * c + h * s, y - h * s - h * c, 0);
        q.br.vertices = kite::Vec3(x + h * c + h * s, y + h * s - h * c, 0);
        q.tr.vertices = kite::Vec3(x + h * c - h * s, y + h * s + h * c, 0);
        q.tl.vertices = kite::Vec3(x - h * c - h * s, y - h * s + h * c, 0);
    }

    void draw() {
        for (size_t i = 0; i < particles.size(); ++i) {
            Particle& p = particles[i];
            p.life -= kite::bench::kFrameSeconds;
            // Rebirth in the same slot keeps the count constant and the slot with its emitter. The
            // newborn is stepped in this same frame.
            if (p.life <= 0) birth(p, int(i) / kParticles);
            step(p, quads[i]);
        }
        kite::GL::bindTexture2D(Target::get().texture->getName());
        kite::GL::blendFunc(kite::BlendFunc::ALPHA_NON_PREMULTIPLIED.src,
                            kite::BlendFunc::ALPHA_NON_PREMULTIPLIED.dst);
        // The identity matrix fits because step already writes the quads in window coordinates.
        state->apply(kite::Mat4::IDENTITY);
        kite::GL::enableVertexAttribs(kite::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(kite::TexturedQuad)), quads.data(),
                     GL_DYNAMIC_DRAW);
        // Attribute pointers refer to the array buffer bound at the time of the call, so the
        // vertex buffer has to be bound before this.
        kite::setQuadVertexAttribPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        // The null pointer means offset 0 in the bound index buffer; six indices a quad make
        // 60,000.
        glDrawElements(GL_TRIANGLES, GLsizei(quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    int live() const { return kEmitters * kParticles; }

    std::vector<Particle> particles;
    std::vector<kite::TexturedQuad> quads;
    kite::GLProgramState* state = nullptr;
    GLuint buffers[2] = {};
};

// Builds the frame from the arguments and times whole frames of it; Frame needs draw() and live().
template <typename Frame, typename... Args>
void runFrames(benchmark::State& state, Args... args) {
    if (!Target::get().use()) return state.SkipWithError("no headless GL context or particle texture");
    // Seeded before the frame is built, so each benchmark starts from the same random sequence.
    std::srand(1);
    auto frame = std::make_unique<Frame>(args...);
    // One frame outside the timing takes the cost of first use.
    frame->draw();
    glFinish();
    double live = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        frame->draw();
        // Waits for GL to finish, so that the drawing is counted in the frame that issued it.
        glFinish();
        live += frame->live();
    }
    // Mean live particles a frame, which shows whether a scene carries as many as the floor's
    // constant 10,000.
    state.counters["live"] = live / double(state.iterations());
}

void BM_ParticleFloorBareLoop(benchmark::State& state) {
    runFrames<FloorFrame>(state);
}
// Wall time counts work done on other threads too. UseRealTime also adds "/real_time" to the
// benchmark's name, which the targets below rely on.
BENCHMARK(BM_ParticleFloorBareLoop)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ParticlesSelfDrawing(benchmark::State& state) {
    runFrames<ParticleScene>(state, false, Upload::Engine);
}
BENCHMARK(BM_ParticlesSelfDrawing)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ParticlesSelfDrawingWholeUpload(benchmark::State& state) {
    runFrames<ParticleScene>(state, false, Upload::Whole);
}
BENCHMARK(BM_ParticlesSelfDrawingWholeUpload)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ParticlesSelfDrawingNoUpload(benchmark::State& state) {
    runFrames<ParticleScene>(state, false, Upload::None);
}
BENCHMARK(BM_ParticlesSelfDrawingNoUpload)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ParticlesInBatchNode(benchmark::State& state) {
    runFrames<ParticleScene>(state, true, Upload::Engine);
}
BENCHMARK(BM_ParticlesInBatchNode)->UseRealTime()->Unit(benchmark::kMillisecond);

// Initialised before main, so the targets are registered before any benchmark runs. The names must
// match the registered ones exactly, suffix included. The last entry names no floor and passes the
// frame budget instead.
const bool kParticleTargets =
    kite::bench::addRatioTarget(
        {"BM_ParticlesSelfDrawing/real_time", "BM_ParticleFloorBareLoop/real_time", 1.5}) &&
    kite::bench::addRatioTarget(
        {"BM_ParticlesInBatchNode/real_time", "BM_ParticleFloorBareLoop/real_time", 1.5}) &&
    kite::bench::addRatioTarget({"BM_ParticlesSelfDrawing/real_time", "", 1.0, kite::bench::kFrameBudgetNs});

} // namespace particle_bench
