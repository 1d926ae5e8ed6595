#pragma once

#include "math/Geometry.h"
#include "math/Mat4.h"

namespace kite {

class Renderer;
class Scheduler;
class TextureCache;

// Which of the host's three matrix stacks an operation works on.
enum class MatrixStackType : int {
    MODELVIEW = 0,
    PROJECTION = 1,
    TEXTURE = 2,
};

// How setProjection builds the projection matrix.
enum class Projection : int {
    TWO_D = 0,
    THREE_D = 1,
    // Listeners of "director_projection_changed" load their own matrices.
    CUSTOM = 2,
};

// What the renderer needs of the engine that drives it: the matrix stacks and projection, the
// window and content scale, the frame's renderer, the texture cache and the scheduler. The
// Director is the host; it registers a provider, so the renderer never names it.
class RenderHost {
public:
    // The host; with make, one is made when none exists yet.
    using Provider = RenderHost* (*)(bool make);
    static void setProvider(Provider provider);
    // The host, made on demand; null without a provider.
    static RenderHost* get();
    // The host when one exists; never makes one.
    static RenderHost* current();

    virtual Scheduler* getScheduler() const = 0;
    virtual TextureCache* getTextureCache() const = 0;
    virtual Renderer* getRenderer() const = 0;

    virtual void setProjection(Projection projection) = 0;
    virtual Projection getProjection() const = 0;
    virtual void loadIdentityMatrix(MatrixStackType type) = 0;
    virtual void multiplyMatrix(MatrixStackType type, const Mat4& mat) = 0;
    virtual Mat4 getMatrix(MatrixStackType type) const = 0;
    virtual void resetMatrixStack() = 0;

    virtual const Size& getWinSize() const = 0;
    virtual Size getWinSizeInPixels() const = 0;
    virtual float getContentScaleFactor() const = 0;
    virtual unsigned int getTotalFrames() const = 0;
    virtual double getAnimationInterval() const = 0;

    // The made-on-demand host's values, or the defaults without a host: no renderer, no cache,
    // no scheduler, identity matrices, content scale 1.
    static Renderer* renderer();
    static Mat4 matrix(MatrixStackType type);
    static float contentScaleFactor();

protected:
    RenderHost() = default;
    ~RenderHost() = default;
};

} // namespace kite
