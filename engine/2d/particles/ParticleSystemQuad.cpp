/*
 * Keeps one textured quad per live particle and gets those quads to the GPU. The create functions
 * allocate and initialise a system, which then owns CPU quads, indices and GL buffers. On an
 * update, updateQuadWithParticle writes corners and colours, postStep uploads the filled front of
 * the array, and draw queues that many quads. Inside a batch node the own arrays and buffers are
 * gone and quads go straight into the node's atlas, so methods branch on _batchNode.
 * _allocatedCount sizes the storage, while _totalParticles may be smaller, and _particleIndex
 * counts the quads filled this update.
 */
#include "2d/particles/ParticleSystemQuad.h"

#include "2d/particles/ParticleBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "base/Configuration.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "math/MathBase.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kite {

namespace {

// Asks for at least one element because calloc may return null for a zero size. A null result
// therefore means the allocation failed.
template <typename T>
T* allocateZeroed(int count) {
    return static_cast<T*>(std::calloc(static_cast<size_t>(count > 0 ? count : 1), sizeof(T)));
}

// On failure realloc returns null and leaves the old block valid, so callers keep the result in a
// temporary before overwriting their pointer. Any grown tail is uninitialised, and count must be
// positive.
template <typename T>
T* reallocate(T* block, int count) {
    return static_cast<T*>(std::realloc(block, static_cast<size_t>(count) * sizeof(T)));
}

// Shared end of the create functions. A failed init deletes the half-built system, and a null
// system passes through because deleting null does nothing.
ParticleSystemQuad* finishCreate(ParticleSystemQuad* system, bool ok) {
    if (system && ok) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return finishCreate(system, system && system->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return finishCreate(system, system && system->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return finishCreate(system, system && system->initWithDictionary(dictionary));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return finishCreate(system, system && system->initWithTotalParticles(numberOfParticles));
}

ParticleSystemQuad::ParticleSystemQuad() = default;

// While in a batch node the system holds no quads or buffers, since setBatchNode released them on
// entry.
ParticleSystemQuad::~ParticleSystemQuad() {
    if (!_batchNode) {
        freeQuads();
        deleteBuffers();
    }
}

// The base call comes first because it settles _totalParticles, which sizes both arrays.
// initIndices and setupBuffers work with _allocatedCount instead, so the base must not leave that
// count larger than _totalParticles here.
bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    // A second init would otherwise leak the arrays of the first.
    freeQuads();
    _quads = allocateZeroed<TexturedQuad>(_totalParticles);
    _indices = allocateZeroed<GLushort>(_totalParticles * 6);
    if (!_quads || !_indices) {
        freeQuads();
        return false;
    }
    // The indices must be filled before setupBuffers, which copies them into a static buffer that
    // postStep does not refresh.
    initIndices();
    setupBuffers();
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

// Nulling the pointers makes a second call harmless and lets draw, postStep and
// updateQuadWithParticle detect that there are no own quads.
void ParticleSystemQuad::freeQuads() {
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

// Indices are 16 bits wide and a quad has four vertices, so quad 16383 is the last that can be
// addressed (4 * 16383 + 3 = 65535).
void ParticleSystemQuad::initIndices() {
    // The own quads and indices hold allocatedCount entries.
    fillQuadIndices(_indices, static_cast<size_t>(_allocatedCount));
}

// Can be called repeatedly: names are zeroed after deletion, and glDeleteBuffers ignores zeros.
void ParticleSystemQuad::deleteBuffers() {
    if (_buffersVBO[0] || _buffersVBO[1]) glDeleteBuffers(2, _buffersVBO);
    _buffersVBO[0] = _buffersVBO[1] = 0;
    if (_VAOname && Configuration::getInstance()->supportsShareableVAO()) {
        glext::deleteVertexArrays(1, &_VAOname);
        GL::bindVAO(0);
    }
    _VAOname = 0;
}

// Sizes both buffers by _allocatedCount, so a later setTotalParticles within the allocation needs
// no new buffers. The arrays must already exist at that size, because glBufferData reads them in
// full.
void ParticleSystemQuad::setupBuffers() {
    const bool useVAO = Configuration::getInstance()->supportsShareableVAO();
    deleteBuffers();
    const auto quadBytes =
        static_cast<GLsizeiptr>(_allocatedCount) * static_cast<GLsizeiptr>(sizeof(TexturedQuad));
    const auto indexBytes =
        static_cast<GLsizeiptr>(_allocatedCount) * 6 * static_cast<GLsizeiptr>(sizeof(GLushort));
    if (useVAO) {
        // Leaves any vertex array bound elsewhere before the new one is generated, so the state
        // set below is recorded in this system's own array.
        GL::bindVAO(0);
        glext::genVertexArrays(1, &_VAOname);
        GL::bindVAO(_VAOname);
    }
    glGenBuffers(2, _buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, quadBytes, _quads, GL_DYNAMIC_DRAW);
    if (useVAO) {
        constexpr GLsizei stride = sizeof(QuadVertex);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(QuadVertex, vertices)));
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
        // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(QuadVertex, colors)));
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(QuadVertex, texCoords)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, _indices, GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state. Unbinding the vertex array
    // first keeps that binding; clearing GL_ELEMENT_ARRAY_BUFFER while it was still bound would
    // detach the indices from it.
    if (useVAO) GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystemQuad::listenRendererRecreated(EventCustom* /*event*/) {
    // Without own quads, as in a batch node, there is nothing to upload.
    if (_quads) setupBuffers();
}

// Texture

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    // A null texture has no size to derive coordinates from, so the quads keep the ones they have.
    if (!texture) {
        ParticleSystem::setTexture(nullptr);
        return;
    }
    const Size size = texture->getContentSize();
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    if (!_texture || !texture || texture->getName() != _texture->getName())
        ParticleSystem::setTexture(texture);
    // Runs even when the texture is kept, so the same texture can be given a different rectangle.
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* spriteFrame) {
    if (!spriteFrame) return;
    Texture2D* texture = spriteFrame->getTexture();
    if (!_texture || !texture || texture->getName() != _texture->getName()) setTexture(texture);
}

// Converts the rectangle from points to pixels and divides by the texture's pixel size. With scale
// 2 and a 128 x 128 pixel texture, the point rectangle (16, 0, 32, 32) becomes (32, 0, 64, 64)
// pixels, giving left 0.25, right 0.75, top 0 and bottom 0.5.
void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect) {
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (_texture) {
        wide = static_cast<float>(_texture->getPixelsWide());
        high = static_cast<float>(_texture->getPixelsHigh());
    }
    const float left = rect.origin.x / wide;
    // Bottom is the larger value because v grows downwards from the image's first row.
    const float bottom = rect.origin.y / high + rect.size.height / high;
    const float right = left + rect.size.width / wide;
    const float top = rect.origin.y / high;

    TexturedQuad* quads = _quads;
    int start = 0;
    int end = _totalParticles;
    if (_batchNode) {
        TextureAtlas* atlas = _batchNode->getTextureAtlas();
        quads = atlas ? atlas->getQuads() : nullptr;
        // Never outside the atlas, whatever setAtlasIndex stored.
        start = _atlasIndex < 0 ? 0 : _atlasIndex;
        end = _atlasIndex + _totalParticles;
        if (atlas && end > atlas->getCapacity()) end = static_cast<int>(atlas->getCapacity());
    } else {
        // Own quads beyond totalParticles are ready for a later growth within the allocation.
        end = _allocatedCount;
    }
    if (!quads) return;
    for (int i = start; i < end; ++i) {
        TexturedQuad& q = quads[i];
        q.bl.texCoords = {left, bottom};
        q.br.texCoords = {right, bottom};
        q.tl.texCoords = {left, top};
        q.tr.texCoords = {right, top};
    }
}

// Filling and drawing

void ParticleSystemQuad::updateQuadWithParticle(ParticleRecord* particle, const Vec2& newPosition) {
    TexturedQuad* quad = nullptr;
    if (_batchNode) {
        TextureAtlas* atlas = _batchNode->getTextureAtlas();
        // In the atlas a record keeps the slot stored in its atlasIndex, whatever its place in the
        // particle array. Own quads are instead packed in update order through _particleIndex.
        const ssize_t slot = static_cast<ssize_t>(_atlasIndex) + particle->atlasIndex;
        if (!atlas || slot < 0 || slot >= atlas->getCapacity()) return;
        quad = atlas->getQuads() + slot;
    } else {
        if (!_quads || _particleIndex >= _allocatedCount) return;
        quad = _quads + _particleIndex;
    }

    // Works on a copy, so multiplying by alpha does not accumulate in the particle from frame to
    // frame.
    Color4F c = particle->color;
    if (_opacityModifyRGB) {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    const Color4B color(c);
    quad->bl.colors = color;
    quad->br.colors = color;
    quad->tl.colors = color;
    quad->tr.colors = color;

    const float h = particle->size / 2;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation != 0) {
        // Positive rotation is clockwise in degrees, while cos and sin turn counterclockwise,
        // hence the sign. At 90 degrees the bottom right corner (h, -h) lands at (-h, -h).
        const float r = -particle->rotation * kDegreesToRadians;
        const float c0 = std::cos(r);
        const float s0 = std::sin(r);
        auto corner = [&](QuadVertex& v, float ox, float oy) {
            v.vertices.x = x + ox * c0 - oy * s0;
            v.vertices.y = y + ox * s0 + oy * c0;
        };
        corner(quad->bl, -h, -h);
        corner(quad->br, h, -h);
        corner(quad->tr, h, h);
        corner(quad->tl, -h, h);
    } else {
        quad->bl.vertices.x = x - h;
        quad->bl.vertices.y = y - h;
        quad->br.vertices.x = x + h;
        quad->br.vertices.y = y - h;
        quad->tl.vertices.x = x - h;
        quad->tl.vertices.y = y + h;
        quad->tr.vertices.x = x + h;
        quad->tr.vertices.y = y + h;
    }
}

void ParticleSystemQuad::postStep() {
    // Only the quads filled this update are drawn; the rest need no upload.
    if (!_buffersVBO[0] || !_quads || _particleIndex <= 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(_particleIndex) * static_cast<GLsizeiptr>(sizeof(TexturedQuad)),
                    _quads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    // _particleIndex is 0 until an update has filled quads, so nothing is queued before then.
    if (_particleIndex <= 0 || !_texture || !_quads) return;
    _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _quads,
                      _particleIndex, transform);
    // The renderer receives the address of a member, so this system has to outlive the processing
    // of the command.
    renderer->addCommand(&_quadCommand);
}

// Capacity and batching

void ParticleSystemQuad::setTotalParticles(int totalParticles) {
    if (!particleCountAllowed(totalParticles, "setTotalParticles")) return;
    // Storage grows but does not shrink: with 100 allocated, going to 50 and then to 80
    // reallocates nothing.
    if (totalParticles > _allocatedCount) {
        auto* particles = reallocate(_particles, totalParticles);
        // An early return here or below leaves _allocatedCount at its old value. Blocks that
        // already grew are merely larger than recorded, so the state stays consistent.
        if (!particles) return;
        _particles = particles;
        if (!_batchNode) {
            auto* quads = reallocate(_quads, totalParticles);
            if (!quads) return;
            _quads = quads;
            auto* indices = reallocate(_indices, totalParticles * 6);
            if (!indices) return;
            _indices = indices;
        }
        std::memset(static_cast<void*>(_particles), 0,
                    static_cast<size_t>(totalParticles) * sizeof(ParticleRecord));
        if (!_batchNode) {
            std::memset(static_cast<void*>(_quads), 0,
                        static_cast<size_t>(totalParticles) * sizeof(TexturedQuad));
            std::memset(_indices, 0, static_cast<size_t>(totalParticles) * 6 * sizeof(GLushort));
        }
        // Must precede initIndices, setupBuffers and initTexCoordsWithRect, which take their sizes
        // from these counts.
        _allocatedCount = _totalParticles = totalParticles;
        if (_batchNode) {
            for (int i = 0; i < _totalParticles; ++i) _particles[i].atlasIndex = i;
        } else {
            initIndices();
            setupBuffers();
        }
        // The memset cleared the texture coordinates, so they are rebuilt for the whole texture.
        // Own quads reach the vertex buffer with the next postStep.
        if (_texture) {
            const Size size = _texture->getContentSize();
            initTexCoordsWithRect(Rect(0, 0, size.width, size.height));
        }
    } else {
        _totalParticles = totalParticles;
    }
    resetSystem();
}

void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode) {
    if (_batchNode == batchNode || !batchNodeAllowed(batchNode)) return;
    ParticleBatchNode* oldBatch = _batchNode;
    ParticleSystem::setBatchNode(batchNode);

    if (!batchNode) {
        // Own quads again, as many as there are records.
        freeQuads();
        _quads = allocateZeroed<TexturedQuad>(_allocatedCount);
        _indices = allocateZeroed<GLushort>(_allocatedCount * 6);
        if (!_quads || !_indices) {
            freeQuads();
            return;
        }
        initIndices();
        // Sets the texture before setupBuffers, so the first upload already carries the
        // coordinates.
        setTexture(oldBatch ? oldBatch->getTexture() : nullptr);
        setupBuffers();
    } else if (!oldBatch) {
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        if (atlas && _quads && _atlasIndex >= 0) {
            ssize_t count = _totalParticles < _allocatedCount ? _totalParticles : _allocatedCount;
            // Clips the copy to the atlas: at index 90 with 20 particles and a capacity of 100,
            // ten quads are copied. A start beyond the capacity gives a negative count and copies
            // nothing.
            if (_atlasIndex + count > atlas->getCapacity()) count = atlas->getCapacity() - _atlasIndex;
            if (count > 0)
                std::memcpy(static_cast<void*>(atlas->getQuads() + _atlasIndex), _quads,
                            static_cast<size_t>(count) * sizeof(TexturedQuad));
        }
        // The quads are freed only after the copy above has read them.
        freeQuads();
        deleteBuffers();
    }
}

std::string ParticleSystemQuad::getDescription() const {
    return StringUtils::format("<ParticleSystemQuad | Tag = %d, Total Particles = %d>", _tag,
                               _totalParticles);
}

} // namespace kite
