#pragma once

#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

#include <cstddef>

namespace kite {

class Grabber;
class GLProgram;
class Node;
class Texture2D;
enum class Projection : int;

// A subtree drawn into a texture, then drawn back as a mesh of cells whose vertices an effect
// moves. Inactive after initialisation.
class GridBase : public Ref {
public:
    // Null when the texture cannot be made or the size does not fit.
    static GridBase* create(const Size& gridSize);
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped);
    ~GridBase() override;

    // The most vertices a grid has: its indices are 16 bits wide.
    static constexpr size_t kMaxVertices = 65536;
    // At least 1 x 1 (not a number fails) and at most kMaxVertices vertices, as vertices(whole
    // columns, whole rows) counts them for a kind of grid.
    template <class Count>
    static bool sizeFits(const Size& gridSize, Count vertices) {
        if (!(gridSize.width >= 1 && gridSize.height >= 1)) return false;
        if (!(gridSize.width <= kMaxVertices && gridSize.height <= kMaxVertices)) return false;
        return vertices(static_cast<size_t>(gridSize.width), static_cast<size_t>(gridSize.height)) <=
               kMaxVertices;
    }
    // One vertex a cell.
    static bool fitsSize(const Size& gridSize);
    // This kind's limit.
    virtual bool fitsGridSize(const Size& gridSize) const { return fitsSize(gridSize); }
    // fitsGridSize, with a log line for a size that does not fit.
    bool acceptsGridSize(const Size& gridSize) const;

    // A zero-filled RGBA8888 texture of the window's pixel size rounded up to powers of two.
    bool initWithSize(const Size& gridSize);
    // Retains the texture; false (nothing changed) only for a size that does not fit.
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);

    bool isActive() const { return _active; }
    // Switching off sets the Director's current projection again.
    void setActive(bool active);

    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }
    const Size& getGridSize() const { return _gridSize; }
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }
    bool isTextureFlipped() const { return _isTextureFlipped; }
    // Recalculates the vertex points when the flag changes.
    void setTextureFlipped(bool flipped);
    Texture2D* getTexture() const { return _texture; }
    Grabber* getGrabber() const { return _grabber; }

    // Viewport and orthographic projection of the window in pixels, identity model-view.
    void set2DProjection();
    // Everything drawn until afterDraw goes into the texture. Both do nothing on a grid that was
    // never initialised (it has no texture to draw into).
    void beforeDraw();
    // Restores the frame buffer and projection, then draws the mesh.
    void afterDraw(Node* target);

    virtual void blit();
    virtual void reuse();
    virtual void calculateVertexPoints();

protected:
    bool _active = false;
    int _reuseGrid = 0;
    Size _gridSize;
    Texture2D* _texture = nullptr;
    Vec2 _step;
    Grabber* _grabber = nullptr;
    bool _isTextureFlipped = false;
    GLProgram* _shaderProgram = nullptr;
    int _directorProjection = 0;
};

} // namespace kite
