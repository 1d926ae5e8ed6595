#pragma once

#include "core/Node.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

namespace kite {

class Sprite;

// An off-screen target: a framebuffer whose colour attachment is a texture shown by a child
// sprite. Everything visited between begin and end lands in the texture. Every GL step runs
// as a queued render command when the renderer draws the frame.
class RenderTexture : public Node {
public:
    // RGBA8888, no depth or stencil buffer.
    static RenderTexture* create(int width, int height);
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format);
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format,
                                 GLuint depthStencilFormat);

    RenderTexture();
    ~RenderTexture() override;

    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format);
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                GLuint depthStencilFormat);

    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    virtual void clearDepth(float depthValue);
    // Clears the stencil buffer of whatever framebuffer is bound now, not queued.
    virtual void clearStencil(int stencilValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                GLbitfield flags);

    void clear(float r, float g, float b, float a);

    // The current content, owned by the caller (release it); null without a texture.
    Image* newImage(bool flipImage = true);

    // Queues a save of the content under the writable path. False, and nothing queued, for a
    // name that is absolute or climbs out of the writable path with "..". Each save of a frame is
    // written, in the order asked.
    bool saveToFile(const std::string& fileName, bool isRGBA = true);
    bool saveToFile(const std::string& fileName, Image::Format format, bool isRGBA = true);

    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    GLbitfield getClearFlags() const { return _clearFlags; }
    void setClearFlags(GLbitfield clearFlags) { _clearFlags = clearFlags; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    Sprite* getSprite() const { return _sprite; }
    // Retains the new sprite and releases the old one; the child list is left as it is.
    void setSprite(Sprite* sprite);

    // Whether fileName stays inside the writable path: not absolute, no ".." component.
    static bool isSafeRelativeName(const std::string& fileName);

protected:
    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    void onSaveToFile(const std::string& fullPath, bool isRGBA);
    void writePendingSaves();
    void applyTargetProjection(const Size& windowSizeInPixels);
    // The renderer keeps pointers to this node's commands until it draws them, which may be a
    // frame later than they were queued: the node keeps itself alive until one of them runs.
    void holdUntilDrawn();
    void dropDrawHold();
    void bindCopyTextureClear();

    bool _keepMatrix = false;
    Rect _rtTextureRect;
    Rect _fullRect;
    Rect _fullviewPort;

    GLuint _FBO = 0;
    GLuint _depthRenderBuffer = 0;
    GLint _oldFBO = 0;
    // Retained: the framebuffer's colour attachment, also shown by the sprite.
    Texture2D* _texture = nullptr;
    Texture2D* _textureCopy = nullptr;
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;

    GLbitfield _clearFlags = 0;
    Color4F _clearColor = Color4F(0, 0, 0, 0);
    float _clearDepth = 0;
    int _clearStencil = 0;
    bool _autoDraw = false;
    bool _heldUntilDrawn = false;

    Sprite* _sprite = nullptr;

    GroupCommand _groupCommand;
    CustomCommand _beginWithClearCommand;
    CustomCommand _clearDepthCommand;
    CustomCommand _clearCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    CustomCommand _saveToFileCommand;
    struct PendingSave {
        std::string fullPath;
        bool isRGBA;
    };
    std::vector<PendingSave> _pendingSaves;

    Mat4 _oldTransMatrix;
    Mat4 _oldProjMatrix;
    Mat4 _transformMatrix;
    Mat4 _projectionMatrix;
};

} // namespace kite
