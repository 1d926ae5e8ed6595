/*
 * Keeps an array of textured quads in CPU memory, mirrors it in a GL vertex buffer and draws
 * ranges of it with one texture. Edits change the array and the count in use; calls such as
 * updateQuad, insertQuad and getQuads also set _dirty, and the next draw uploads before it issues
 * GL calls. Indices are 16-bit, so the quads are split into chunks that share one index pattern,
 * and a draw that crosses a chunk border becomes several GL calls. Initialisation picks one of two
 * paths, with or without a vertex array object, and drawing follows the same choice. A successful
 * init must come before any drawing, since it creates the arrays and the buffers.
 */
#include "renderer/TextureAtlas.h"

#include "base/Configuration.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TexturedQuad.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace kite {

namespace {

constexpr ssize_t kIndicesPerQuad = 6;
constexpr ssize_t kChunk = TextureAtlas::QUADS_PER_CHUNK;

// Byte sizes and offsets of a full atlas stay inside GLsizeiptr, even a 32-bit one.
static_assert(TextureAtlas::MAX_CAPACITY <= INT32_MAX / static_cast<ssize_t>(sizeof(TexturedQuad)));
// With four vertices to a quad, the last vertex of a chunk has number kChunk * 4 - 1, which must
// not exceed 65535, the largest GLushort.
static_assert(kChunk * 4 <= 65536, "a chunk's vertices are addressed by 16-bit indices");

GLsizeiptr quadBytes(ssize_t count) {
    return static_cast<GLsizeiptr>(count) * static_cast<GLsizeiptr>(sizeof(TexturedQuad));
}

GLsizeiptr indexBytes(ssize_t count) {
    return static_cast<GLsizeiptr>(count) * kIndicesPerQuad * static_cast<GLsizeiptr>(sizeof(GLushort));
}

// The quads whose indices the index array holds: one chunk at most, since it repeats.
ssize_t indexedQuads(ssize_t capacity) {
    return std::min(capacity, kChunk);
}

// Points the attributes at the bound array buffer from the chunk's first quad on.
void pointAttributesAtChunk(ssize_t chunk) {
    constexpr GLsizei stride = sizeof(QuadVertex);
    // Indices restart at 0 in every chunk, so the attributes move instead: for chunk 2 they start
    // 2 * kChunk quads into the buffer. With an array buffer bound, GL reads the pointer argument
    // as a byte offset, hence the casts below.
    const auto base = static_cast<uintptr_t>(chunk) * static_cast<uintptr_t>(kChunk) * sizeof(TexturedQuad);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(QuadVertex, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(QuadVertex, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(QuadVertex, texCoords)));
}

// Draws the chunk's local quads [first, first + count) with the bound element buffer.
void drawLocalQuads(ssize_t first, ssize_t count) {
    // The last argument is a byte offset into the element buffer: local quad 2 starts at 2 * 6 * 2
    // = 24 bytes.
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(count * kIndicesPerQuad), GL_UNSIGNED_SHORT,
        reinterpret_cast<const GLvoid*>(static_cast<uintptr_t>(first) * kIndicesPerQuad * sizeof(GLushort)));
}

} // namespace

TextureAtlas* TextureAtlas::create(Texture2D* texture, ssize_t capacity) {
    auto* atlas = new (std::nothrow) TextureAtlas();
    if (atlas && atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

TextureAtlas::~TextureAtlas() {
    freeArrays();
    if (_buffersVBO[0] || _buffersVBO[1]) glDeleteBuffers(2, _buffersVBO);
    if (_usesVAO) {
        glext::deleteVertexArrays(1, &_VAOname);
        GL::bindVAO(0);
    }
    if (_texture) _texture->release();
}

std::string TextureAtlas::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof(text), "<TextureAtlas | totalQuads = %d>", static_cast<int>(_totalQuads));
    return text;
}

void TextureAtlas::freeArrays() {
    delete[] _quads;
    delete[] _indices;
    _quads = nullptr;
    _indices = nullptr;
}

// A capacity out of range returns before anything is touched. A failed allocation instead leaves
// the atlas without texture or arrays and with capacity 0. Capacity 0 itself is valid.
bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (capacity < 0 || capacity > MAX_CAPACITY) return false;
    _capacity = capacity;
    _totalQuads = 0;

    // Retaining before releasing keeps the texture alive when the same one is passed again and the
    // atlas holds its last reference.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;

    freeArrays();
    _quads = new (std::nothrow) TexturedQuad[static_cast<size_t>(capacity)]();
    _indices = new (std::nothrow) GLushort[static_cast<size_t>(indexedQuads(capacity) * kIndicesPerQuad)]();
    if (!_quads || !_indices) {
        freeArrays();
        if (_texture) _texture->release();
        _texture = nullptr;
        _capacity = 0;
        return false;
    }

    setupIndices();
    _usesVAO = Configuration::getInstance()->supportsShareableVAO();
    if (_usesVAO) {
        setupVBOandVAO();
    } else {
        glGenBuffers(2, _buffersVBO);
        mapBuffers();
    }
    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

// The caller may write through the pointer, so the quads count as changed from here on. A later
// draw can clear the flag, so call this again before writing more instead of keeping the pointer.
// resizeCapacity frees the array it points to.
TexturedQuad* TextureAtlas::getQuads() {
    _dirty = true;
    return _quads;
}

void TextureAtlas::setupIndices() {
    fillQuadIndices(_indices, static_cast<size_t>(indexedQuads(_capacity)));
}

void TextureAtlas::setupVBOandVAO() {
    glext::genVertexArrays(1, &_VAOname);
    GL::bindVAO(_VAOname);

    glGenBuffers(2, _buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, quadBytes(_capacity), _quads, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    pointAttributesAtChunk(0);
    _vaoChunk = 0;

    // The element buffer binding is part of the bound VAO's state, so drawing later needs only the
    // VAO to find the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes(indexedQuads(_capacity)), _indices, GL_STATIC_DRAW);

    // The VAO must be unbound before the element buffer, or the VAO would record buffer 0 as its
    // index source.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    _uploadedQuads = _capacity;
}

// Gives both buffers new stores of the current capacity, filled from the arrays. The buffer names
// stay the same, so a VAO that refers to them remains valid after a resize.
void TextureAtlas::mapBuffers() {
    // Without this, the element buffer bindings below would change whichever VAO happened to be
    // bound.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, quadBytes(_capacity), _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes(indexedQuads(_capacity)), _indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    _uploadedQuads = _capacity;
}

bool TextureAtlas::insideCapacity(ssize_t index, ssize_t amount) const {
    // Comparing with _capacity - index avoids the overflow that index + amount could cause. With
    // capacity 10, index 8 takes an amount of 2 but not 3, and index 10 takes only 0.
    return index >= 0 && amount >= 0 && index <= _capacity && amount <= _capacity - index;
}

// The index may lie past the quads in use. The count then grows to include it, along with the
// slots in between, as they are: with 2 quads in use, writing index 5 makes it 6.
void TextureAtlas::updateQuad(TexturedQuad* quad, ssize_t index) {
    if (!quad || index < 0 || index >= _capacity) return;
    _totalQuads = std::max(index + 1, _totalQuads);
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(TexturedQuad* quad, ssize_t index) {
    // A quad inserted past the end would land outside the quads in use.
    if (!quad || _totalQuads >= _capacity || index < 0 || index > _totalQuads) return;
    // Source and target overlap, so the copy runs from the end. With 3 quads in use and index 1,
    // quad 2 goes to slot 3, then quad 1 to slot 2, which frees slot 1.
    std::copy_backward(_quads + index, _quads + _totalQuads, _quads + _totalQuads + 1);
    ++_totalQuads;
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index) {
    removeQuadsAtIndex(index, 1);
}

void TextureAtlas::removeQuadsAtIndex(ssize_t index, ssize_t amount) {
    if (index < 0 || amount < 0 || index > _totalQuads || amount > _totalQuads - index) return;
    // Closes the gap from the front: with 5 quads, removing 2 at index 1 moves quads 3 and 4 to
    // slots 1 and 2 and leaves 3 in use. The slots behind them keep their old contents.
    std::copy(_quads + index + amount, _quads + _totalQuads, _quads + index);
    _totalQuads -= amount;
    _dirty = true;
}

void TextureAtlas::removeAllQuads() {
    // Only the count changes; the array, the capacity and the GL buffers stay for reuse.
    _totalQuads = 0;
}

bool TextureAtlas::resizeCapacity(ssize_t capacity) {
    if (capacity < 0 || capacity > MAX_CAPACITY) return false;
    if (capacity == _capacity) return true;

    const ssize_t oldCapacity = _capacity;
    // Both new arrays are allocated before the old ones are freed, which is what lets a failure
    // leave the atlas untouched. The trailing () zeroes the slots that receive no old quad.
    auto* quads = new (std::nothrow) TexturedQuad[static_cast<size_t>(capacity)]();
    auto* indices =
        new (std::nothrow) GLushort[static_cast<size_t>(indexedQuads(capacity) * kIndicesPerQuad)]();
    if (!quads || !indices) {
        // Out of memory: the atlas stays as it was.
        delete[] quads;
        delete[] indices;
        return false;
    }
    const ssize_t kept = std::min(oldCapacity, capacity);
    if (_quads) std::copy(_quads, _quads + kept, quads);
    freeArrays();
    _quads = quads;
    _indices = indices;
    // Shrinking drops the quads beyond the new capacity: 8 in use at a new capacity of 5 leaves 5.
    _totalQuads = std::min(_totalQuads, capacity);
    _capacity = capacity;

    setupIndices();
    mapBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::increaseTotalQuadsWith(ssize_t amount) {
    // The amount may be negative, down to emptying the atlas. With 3 quads in use and capacity 10,
    // it may run from -3 to 7. The quads themselves are not written here.
    if (amount < -_totalQuads || amount > _capacity - _totalQuads) return;
    _totalQuads += amount;
}

// Moves a block and closes up the quads between its old and new place, so the count stays the
// same. newIndex is where the block starts afterwards: moving 2 quads from index 1 to 4 turns A B
// C D E F into A D E F B C. Both ranges are checked against the capacity, not the count in use.
void TextureAtlas::moveQuadsFromIndex(ssize_t oldIndex, ssize_t amount, ssize_t newIndex) {
    if (!insideCapacity(oldIndex, amount) || !insideCapacity(newIndex, amount)) return;
    if (oldIndex == newIndex || amount == 0) return;

    // The shift below overwrites the block's old slots, so the block is saved first.
    const std::vector<TexturedQuad> block(_quads + oldIndex, _quads + oldIndex + amount);
    if (newIndex < oldIndex) {
        // The quads from newIndex to oldIndex - 1 move up by amount.
        std::copy_backward(_quads + newIndex, _quads + oldIndex, _quads + oldIndex + amount);
    } else {
        // The quads that follow the block move down to oldIndex.
        std::copy(_quads + oldIndex + amount, _quads + newIndex + amount, _quads + oldIndex);
    }
    std::copy(block.begin(), block.end(), _quads + newIndex);
    _dirty = true;
}

void TextureAtlas::moveQuadsFromIndex(ssize_t index, ssize_t newIndex) {
    if (index < 0 || index > _totalQuads) return;
    const ssize_t amount = _totalQuads - index;
    if (!insideCapacity(newIndex, amount)) return;
    if (index == newIndex) return;
    // The tail's old and new ranges may overlap, which memmove allows. _totalQuads is not adjusted
    // for the new position.
    std::memmove(static_cast<void*>(_quads + newIndex), static_cast<const void*>(_quads + index),
                 static_cast<size_t>(amount) * sizeof(TexturedQuad));
}

void TextureAtlas::fillWithEmptyQuadsFromIndex(ssize_t index, ssize_t amount) {
    if (!insideCapacity(index, amount)) return;
    std::fill(_quads + index, _quads + index + amount, TexturedQuad());
}

void TextureAtlas::drawQuads() {
    drawNumberOfQuads(_totalQuads, 0);
}

// Expects the vertex buffer to be bound already. Passing null first gives the buffer a fresh
// store, so the driver need not wait for draws still reading the old one.
void TextureAtlas::uploadWholeBuffer(ssize_t quadCount) {
    glBufferData(GL_ARRAY_BUFFER, quadBytes(quadCount), nullptr, GL_DYNAMIC_DRAW);
    void* mapped = glext::mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    if (mapped) {
        std::memcpy(mapped, static_cast<const void*>(_quads), static_cast<size_t>(quadBytes(quadCount)));
        glext::unmapBuffer(GL_ARRAY_BUFFER);
    } else {
        // No mapping offered: the same bytes as plain data.
        glBufferData(GL_ARRAY_BUFFER, quadBytes(quadCount), _quads, GL_DYNAMIC_DRAW);
    }
    _uploadedQuads = quadCount;
}

// The range is checked against the capacity, so it may reach past the quads in use. Negative
// arguments fail that check too, so end - 1 below is never negative.
void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start) {
    if (numberOfQuads == 0 || !insideCapacity(start, numberOfQuads)) return;

    GL::bindTexture2D(_texture ? _texture->getName() : 0);

    const ssize_t end = start + numberOfQuads;
    const ssize_t firstChunk = start / kChunk;
    // The last quad drawn is end - 1, so a range ending exactly on a chunk border does not touch
    // the next chunk.
    const ssize_t lastChunk = (end - 1) / kChunk;
    // Each chunk's quads, in its own index range [0, kChunk).
    const auto drawChunk = [start, end](ssize_t chunk) {
        // Clips the range to the chunk. For 5 quads from kChunk - 2, chunk 0 draws its last 2 and
        // chunk 1 draws its local quads 0 to 2.
        const ssize_t from = std::max(start, chunk * kChunk);
        const ssize_t to = std::min(end, (chunk + 1) * kChunk);
        drawLocalQuads(from - chunk * kChunk, to - from);
    };

    if (_usesVAO) {
        // The store holds the first _uploadedQuads quads; a longer range is uploaded too.
        if (_dirty || end > _uploadedQuads) {
            glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
            uploadWholeBuffer(end);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            // Can be cleared even if quads in use lie beyond end: the store now holds just end
            // quads, so a longer range fails the _uploadedQuads test and uploads again.
            _dirty = false;
        }
        GL::bindVAO(_VAOname);
        for (ssize_t chunk = firstChunk; chunk <= lastChunk; ++chunk) {
            // The VAO keeps the attributes of its last chunk; only another chunk re-points them.
            if (chunk != _vaoChunk) {
                // glVertexAttribPointer takes the array buffer bound at the time of the call, and
                // the VAO does not supply that binding.
                glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
                pointAttributesAtChunk(chunk);
                _vaoChunk = chunk;
            }
            drawChunk(chunk);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        if (_dirty) {
            // Only the drawn range is written, at its own place in the store, which mapBuffers
            // sized for the full capacity.
            glBufferSubData(GL_ARRAY_BUFFER, quadBytes(start), quadBytes(numberOfQuads), _quads + start);
            // Quads in use outside the drawn range still wait for their upload.
            if (start == 0 && numberOfQuads >= _totalQuads) _dirty = false;
        }
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        for (ssize_t chunk = firstChunk; chunk <= lastChunk; ++chunk) {
            // No VAO remembers the attributes on this path, so they are set for every chunk, the
            // first included.
            pointAttributesAtChunk(chunk);
            drawChunk(chunk);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    if (RenderHost* host = RenderHost::current()) {
        if (Renderer* renderer = host->getRenderer()) {
            // One batch is counted for each glDrawElements call. The vertex figure counts indices,
            // 6 to a quad, not its 4 stored vertices.
            renderer->addDrawnBatches(lastChunk - firstChunk + 1);
            renderer->addDrawnVertices(numberOfQuads * kIndicesPerQuad);
        }
    }
}

} // namespace kite
