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
class Image;
struct FontDefinition;
enum class TextHAlignment;
enum class TextVAlignment;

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

    // The four parameters of setTexParameters, in GL's enum values.
    struct TexParams {
        GLuint minFilter;
        GLuint magFilter;
        GLuint wrapS;
        GLuint wrapT;
    };

    Texture2D();
    ~Texture2D() override;

    virtual std::string getDescription() const;

    // Uploads the image's pixels in the default alpha pixel format.
    bool initWithImage(Image* image);
    // Converts the pixels to the format (AUTO or NONE: the image's own) and uploads them. Mipmapped
    // and compressed images are uploaded in their own format.
    bool initWithImage(Image* image, PixelFormat format);
    // Renders the text with the device's system fonts; null or empty text fails.
    bool initWithString(const char* text, const FontDefinition& textDefinition);
    bool initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment);

    // One level; the content size argument is ignored (the content size becomes the pixel size).
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                      int pixelsHigh, const Size& contentSize);
    // Uploads count levels, level 0 first; false for a format without a table row or on a GL error.
    bool initWithMipmaps(MipmapLevel* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                         int pixelsHigh);

    // Replaces a rectangle of level 0, in the texture's own GL format and type; false without a GL
    // object or for a rectangle outside the texture.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    // Deletes the GL object through the state cache; size and format are kept.
    void releaseGLTexture();

    // Binds the texture and sets the four parameters.
    void setTexParameters(const TexParams& texParams);
    // Linear filtering (mipmapped: GL_LINEAR_MIPMAP_NEAREST); nothing when already on.
    void setAntiAliasTexParameters();
    // Nearest filtering (mipmapped: GL_NEAREST_MIPMAP_NEAREST); nothing when already off.
    void setAliasTexParameters();
    bool isAntiAlias() const { return _antialiasEnabled; }
    // Lets GL build the mipmap chain of level 0; the filters are left as they are.
    void generateMipmap();

    // Draws the texture by itself with immediate GL calls, outside the render queue.
    void drawAtPoint(const Vec2& point);
    void drawInRect(const Rect& rect);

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
    // The texture's format as text; null for BGRA8888, the PVRTC alpha formats and formats without
    // a row.
    const char* getStringForFormat() const;

    // Converts pixels from one format to another. Returns the format of *outData: the target, with
    // a new malloc'ed buffer the caller frees; or the source, with *outData = data unchanged, when
    // the target is the source, AUTO, or a conversion the source does not offer.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                           PixelFormat originFormat, PixelFormat format,
                                           unsigned char** outData, ssize_t* outDataLen);

    // The format that initWithImage(Image*) and text textures convert to; AUTO at start.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    // Whether PVR files that cannot tell are taken as premultiplied; false at start.
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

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

    // Sets both filters for the antialias flag and the mipmap state.
    void applyFilters();
    // The one-level upload of pixels in the source format, converted to the target first.
    bool uploadConverted(const unsigned char* data, ssize_t dataLen, PixelFormat sourceFormat,
                         PixelFormat targetFormat, int width, int height);
};

// The smallest power of two >= x; 0 gives 0.
int nextPowerOfTwo(int x);

} // namespace kite
