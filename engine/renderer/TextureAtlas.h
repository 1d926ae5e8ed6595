#pragma once

#include "base/Ref.h"

#include <GLES2/gl2.h>

#include <string>
#include <sys/types.h>

namespace kite {

class Texture2D;
struct TexturedQuad;

// An array of quads that share one texture, with their indices and GL buffers. Owners edit the
// quads in place; a dirty flag makes the next draw upload them.
//
// Indices are 16 bits, so one glDrawElements reaches QUADS_PER_CHUNK quads. The index array
// repeats with that period, and a range is drawn chunk by chunk, each with the vertex
// attributes pointed at its chunk's first quad.
//
// Indices and amounts that would reach outside the capacity, or removals outside the quads in
// use, are refused: the call changes nothing.
class TextureAtlas : public Ref {
public:
    // The quads one draw call addresses with 16-bit indices.
    static constexpr ssize_t QUADS_PER_CHUNK = 65536 / 4;
    // The most quads an atlas holds.
    static constexpr ssize_t MAX_CAPACITY = 1 << 20;

    // Null when initWithTexture fails.
    static TextureAtlas* create(Texture2D* texture, ssize_t capacity);
    // The texture is the Director's texture cache's for the file; null when it cannot be loaded.
    static TextureAtlas* createWithFile(const std::string& file, ssize_t capacity);

    TextureAtlas() = default;
    ~TextureAtlas() override;

    virtual std::string getDescription() const;

    bool initWithTexture(Texture2D* texture, ssize_t capacity);
    // initWithTexture with the texture cache's texture for the file; false when it cannot be loaded.
    bool initWithFile(const std::string& file, ssize_t capacity);

    ssize_t getTotalQuads() const { return _totalQuads; }
    ssize_t getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    // The quads array; marks the atlas dirty, since the caller may write into it.
    TexturedQuad* getQuads();
    // True when the quads changed since the last upload.
    bool isDirty() const { return _dirty; }

    void updateQuad(TexturedQuad* quad, ssize_t index);
    // Needs room for one more quad.
    void insertQuad(TexturedQuad* quad, ssize_t index);
    void removeQuadAtIndex(ssize_t index);
    void removeQuadsAtIndex(ssize_t index, ssize_t amount);
    void removeAllQuads();
    bool resizeCapacity(ssize_t capacity);
    void increaseTotalQuadsWith(ssize_t amount);
    // Moves a block of amount quads to newIndex; the quads in between close the gap.
    void moveQuadsFromIndex(ssize_t oldIndex, ssize_t amount, ssize_t newIndex);
    // Moves the quads from index to the end of those in use so that they start at newIndex.
    void moveQuadsFromIndex(ssize_t index, ssize_t newIndex);
    void fillWithEmptyQuadsFromIndex(ssize_t index, ssize_t amount);

    void drawQuads();
    // Draws quads start to start + numberOfQuads - 1, one draw call per chunk it touches. The
    // caller has set up program and blending.
    void drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start = 0);

private:
    void setupIndices();
    void setupVBOandVAO();
    void mapBuffers();
    // Re-specifies the bound array buffer and writes the first quadCount quads into it.
    void uploadWholeBuffer(ssize_t quadCount);
    // True when the range lies inside the capacity.
    bool insideCapacity(ssize_t index, ssize_t amount) const;
    void freeArrays();

    GLushort* _indices = nullptr;
    GLuint _VAOname = 0;
    GLuint _buffersVBO[2] = {0, 0};
    bool _dirty = false;
    ssize_t _totalQuads = 0;
    ssize_t _capacity = 0;
    Texture2D* _texture = nullptr;
    TexturedQuad* _quads = nullptr;
    // Whether the buffers were set up with a VAO (the capability when the atlas was made).
    bool _usesVAO = false;
    // How many quads from 0 the vertex buffer's store holds.
    ssize_t _uploadedQuads = 0;
    // The chunk whose first quad the VAO's attributes point at.
    ssize_t _vaoChunk = 0;
};

} // namespace kite
