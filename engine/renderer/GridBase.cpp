/*
 * Captures what is drawn between beforeDraw and afterDraw in a texture, then calls blit, which a
 * derived class overrides to draw it back as a mesh. Both initWithSize forms end in
 * calculateVertexPoints, so grid size, step and flip flag are stored before it runs. The grid
 * holds a reference to its texture and its grabber. beforeDraw saves the host's projection and
 * afterDraw restores it, so the two calls go in pairs.
 */
#include "renderer/GridBase.h"

#include "base/Log.h"
#include "math/Mat4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Grabber.h"
#include "renderer/RenderHost.h"
#include "renderer/Texture2D.h"

#include <cstdlib>

namespace kite {

namespace {

// Spreads the highest set bit of x - 1 into all lower bits, then adds one: 1000 goes to 999, 1023,
// 1024. Taking one off first keeps 1024 at 1024 instead of doubling it.
unsigned long nextPowerOfTwo(unsigned long x) {
    if (x == 0) return 1;
    --x;
    for (unsigned shift = 1; shift < sizeof(x) * 8; shift <<= 1) x |= x >> shift;
    return x + 1;
}

} // namespace

GridBase* GridBase::create(const Size& gridSize) {
    auto* grid = new GridBase();
    if (!grid->initWithSize(gridSize)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    auto* grid = new GridBase();
    if (!grid->initWithSize(gridSize, texture, flipped)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

// Fractions are dropped before counting: 256.9 x 256 counts 65536 vertices and fits, 257 x 256
// counts 65792 and does not.
bool GridBase::fitsSize(const Size& gridSize) {
    return sizeFits(gridSize, [](size_t columns, size_t rows) { return columns * rows; });
}

// Asks the virtual limit, so a mesh with shared corners is judged by its own count: 255 x 255
// cells need 256 x 256 = 65536 points.
bool GridBase::acceptsGridSize(const Size& gridSize) const {
    if (fitsGridSize(gridSize)) return true;
    log("GridBase: a grid of %g x %g does not fit: at least 1 x 1 and at most %zu vertices",
        static_cast<double>(gridSize.width), static_cast<double>(gridSize.height), kMaxVertices);
    return false;
}

GridBase::~GridBase() {
    if (_texture) _texture->release();
    if (_grabber) _grabber->release();
}

bool GridBase::initWithSize(const Size& gridSize) {
    RenderHost* host = RenderHost::get();
    if (host == nullptr || !acceptsGridSize(gridSize)) return false;
    const Size pixels = host->getWinSizeInPixels();
    const unsigned long width = nextPowerOfTwo(static_cast<unsigned long>(pixels.width));
    const unsigned long height = nextPowerOfTwo(static_cast<unsigned long>(pixels.height));

    const size_t length = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    void* data = std::calloc(length, 1);
    if (!data) return false;

    auto* texture = new Texture2D();
    texture->initWithData(data, static_cast<ssize_t>(length), Texture2D::PixelFormat::RGBA8888,
                          static_cast<int>(width), static_cast<int>(height),
                          Size(static_cast<float>(width), static_cast<float>(height)));
    std::free(data);

    const bool done = initWithSize(gridSize, texture, false);
    // Drops the creating reference; the call above retained the texture for the grid.
    texture->release();
    // The texture is a power of two wide and high, the window is not: cells cover the window,
    // which fills the texture's lower-left part.
    const Size& window = host->getWinSize();
    // Replaces the step taken from the texture's size: a 960 x 640 window with 16 x 10 cells gets
    // 60 x 64. The points were built from the old step, so they are calculated again.
    _step.x = window.width / _gridSize.width;
    _step.y = window.height / _gridSize.height;
    calculateVertexPoints();
    return done;
}

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped) {
    if (!acceptsGridSize(gridSize)) return false;
    _active = false;
    _reuseGrid = 0;
    _gridSize = gridSize;

    // Retained before the old one is released, so passing the texture already held cannot destroy
    // it in between.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _isTextureFlipped = flipped;

    // Without a texture the step is zero.
    const Size content = _texture ? _texture->getContentSize() : Size::ZERO;
    _step.x = content.width / _gridSize.width;
    _step.y = content.height / _gridSize.height;

    if (_grabber) _grabber->release();
    _grabber = new Grabber();
    _grabber->grab(_texture);

    _shaderProgram = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
    calculateVertexPoints();
    return true;
}

void GridBase::setActive(bool active) {
    _active = active;
    if (!active) {
        if (RenderHost* host = RenderHost::get()) host->setProjection(host->getProjection());
    }
}

void GridBase::setTextureFlipped(bool flipped) {
    if (_isTextureFlipped == flipped) return;
    _isTextureFlipped = flipped;
    calculateVertexPoints();
}

void GridBase::set2DProjection() {
    RenderHost* director = RenderHost::get();
    if (director == nullptr) return;
    const Size size = director->getWinSizeInPixels();

    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));

    Mat4 orthographic;
    Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1, 1, &orthographic);
    director->loadIdentityMatrix(MatrixStackType::PROJECTION);
    director->multiplyMatrix(MatrixStackType::PROJECTION, orthographic);
    director->loadIdentityMatrix(MatrixStackType::MODELVIEW);

    GL::setProjectionMatrixDirty();
}

void GridBase::beforeDraw() {
    if (!_grabber) return;
    RenderHost* host = RenderHost::get();
    // Saved before set2DProjection overwrites the matrices; without a host TWO_D is stored.
    _directorProjection = static_cast<int>(host ? host->getProjection() : Projection::TWO_D);
    set2DProjection();
    _grabber->beforeRender(_texture);
}

void GridBase::afterDraw(Node* /*target*/) {
    if (!_grabber) return;
    // Capture ends first, so that blit draws under the restored projection with the captured
    // texture bound.
    _grabber->afterRender(_texture);
    if (RenderHost* host = RenderHost::get())
        host->setProjection(static_cast<Projection>(_directorProjection));
    GL::bindTexture2D(_texture ? _texture->getName() : 0);
    blit();
}

// Draws nothing here, since the base grid has no mesh.
void GridBase::blit() {}

void GridBase::reuse() {}

void GridBase::calculateVertexPoints() {}

} // namespace kite
