#pragma once

#include "base/Ref.h"
#include "math/Geometry.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>

namespace kite {

class GLProgram;

// One level of a mipmap chain: the first byte of the level and its length. Does not own the bytes.
struct MipmapLevel {
    unsigned char* address = nullptr;
    int32_t len = 0;
};

// One GL 2D texture object with its size, the used part of it and how its pixels are stored.
class Texture2D : public Ref {
public:
    enum class PixelFormat : int32_t {
        NONE = -1,
        AUTO = 0,
        BGRA8888 = 1,
        RGBA8888 = 2,
        RGB888 = 3,
        RGB565 = 4,
        A8 = 5,
        I8 = 6,
        AI88 = 7,
        RGBA4444 = 8,
        RGB5A1 = 9,
        PVRTC4 = 10,
        PVRTC4A = 11,
        PVRTC2 = 12,
        PVRTC2A = 13,
        ETC = 14,
        S3TC_DXT1 = 15,
        S3TC_DXT3 = 16,
        S3TC_DXT5 = 17,
        ATC_RGB = 18,
        ATC_EXPLICIT_ALPHA = 19,
        ATC_INTERPOLATED_ALPHA = 20,
        DEFAULT = AUTO,
    };

    // How a pixel format is handed to GL.
    struct PixelFormatInfo {
        GLenum internalFormat;
        GLenum format;
        GLenum type;
        int bpp;
        bool compressed;
        bool alpha;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;

    Texture2D();
    ~Texture2D() override;

    virtual std::string getDescription() const;

    // One level; the content size argument is ignored (the content size becomes the pixel size).
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                      int pixelsHigh, const Size& contentSize);
    // Uploads count levels, level 0 first; false for a format without a table row or on a GL error.
    bool initWithMipmaps(MipmapLevel* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                         int pixelsHigh);

    // Deletes the GL object through the state cache; size and format are kept.
    void releaseGLTexture();

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    GLfloat getMaxS() const { return _maxS; }
    void setMaxS(GLfloat maxS) { _maxS = maxS; }
    GLfloat getMaxT() const { return _maxT; }
    void setMaxT(GLfloat maxT) { _maxT = maxT; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    // The content size divided by the Director's content scale factor.
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    GLProgram* getGLProgram() const { return _shaderProgram; }
    // Retains the new program, then releases the old one.
    void setGLProgram(GLProgram* program);

    // The table's bits per pixel; 0 for formats without a row.
    static int getBitsPerPixelForFormat(PixelFormat format);
    int getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }
    // The rows of the formats this build uploads.
    static const PixelFormatInfoMap& getPixelFormatTable();

private:
    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    GLuint _name = 0;
    GLfloat _maxS = 0.0f;
    GLfloat _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    GLProgram* _shaderProgram = nullptr;
    bool _antialiasEnabled = true;
};

// The smallest power of two >= x; 0 gives 0.
int nextPowerOfTwo(int x);

} // namespace kite
