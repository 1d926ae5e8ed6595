/*
 * Creates and updates one GL texture from raw bytes, images or text. Images and text are converted
 * to the wanted format where needed, and every init route ends in initWithMipmaps, which checks
 * the input, replaces the GL name and uploads level by level. A shared table tells how each format
 * goes up. A successful upload clears the premultiplied flag, so the routes that know better set
 * it afterwards. The GL work needs a current context.
 */
#include "renderer/Texture2D.h"

#include "base/Configuration.h"
#include "platform/Device.h"
#include "platform/FontDefinition.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "renderer/RenderHost.h"
#include "renderer/TexturePixelConversion.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kite {

namespace {

using PF = Texture2D::PixelFormat;

const Texture2D::PixelFormatInfoMap& pixelFormatTable() {
    // Compressed rows go to glCompressedTexImage2D, which takes just the internal format, so their
    // format and type columns are not used for the upload.
    static const Texture2D::PixelFormatInfoMap table = {
        {PF::BGRA8888, {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true}},
        {PF::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
        {PF::RGBA4444, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
        {PF::RGB5A1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
        {PF::RGB565, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
        {PF::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
        {PF::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
        {PF::I8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
        {PF::AI88, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
        {PF::PVRTC2, {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0xFFFFFFFFu, 0xFFFFFFFFu, 2, true, false}},
        {PF::PVRTC2A, {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0xFFFFFFFFu, 0xFFFFFFFFu, 2, true, true}},
        {PF::PVRTC4, {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0xFFFFFFFFu, 0xFFFFFFFFu, 4, true, false}},
        {PF::PVRTC4A, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0xFFFFFFFFu, 0xFFFFFFFFu, 4, true, true}},
    };
    return table;
}

// S3TC blocks have no row in the table (images decode them where the driver cannot sample them);
// where it can, they go up as they are.
const Texture2D::PixelFormatInfo* s3tcRowFor(PF format) {
    static const Texture2D::PixelFormatInfo dxt1{
        GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0xFFFFFFFFu, 0xFFFFFFFFu, 4, true, true};
    static const Texture2D::PixelFormatInfo dxt3{
        GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0xFFFFFFFFu, 0xFFFFFFFFu, 8, true, true};
    static const Texture2D::PixelFormatInfo dxt5{
        GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0xFFFFFFFFu, 0xFFFFFFFFu, 8, true, true};
    // Without driver support the format looks unknown to uploadRowFor, and the init calls then
    // return false.
    if (!Configuration::getInstance()->supportsS3TC()) return nullptr;
    switch (format) {
    case PF::S3TC_DXT1:
        return &dxt1;
    case PF::S3TC_DXT3:
        return &dxt3;
    case PF::S3TC_DXT5:
        return &dxt5;
    default:
        return nullptr;
    }
}

// Built before main, so that decoder threads only ever read it.
[[maybe_unused]] const Texture2D::PixelFormatInfoMap& s_tableAtStart = pixelFormatTable();

// AUTO keeps an image's own format and gives text RGBA8888. Shared by all textures and read at the
// time of each init.
PF s_defaultAlphaPixelFormat = PF::AUTO;
// Consulted only for PVR images that do not say themselves whether their alpha is premultiplied.
bool s_PVRHaveAlphaPremultiplied = false;

// S3TC formats give null here even where the driver samples them, so callers that skip
// uploadRowFor treat them as unknown.
const Texture2D::PixelFormatInfo* rowFor(PF format) {
    const auto& table = pixelFormatTable();
    const auto row = table.find(format);
    return row == table.end() ? nullptr : &row->second;
}

// How a format goes up: its table row, or its S3TC row where the driver samples S3TC.
const Texture2D::PixelFormatInfo* uploadRowFor(PF format) {
    const Texture2D::PixelFormatInfo* row = rowFor(format);
    return row ? row : s3tcRowFor(format);
}

// GL takes each row to be padded to a multiple of the alignment, so the largest one that divides
// the row length is chosen. A row of 3 RGB888 pixels has 9 bytes and needs 1: with 4, GL would
// step 12 bytes a row.
GLint unpackAlignmentFor(int64_t bytesPerRow) {
    if (bytesPerRow % 8 == 0) return 8;
    if (bytesPerRow % 4 == 0) return 4;
    if (bytesPerRow % 2 == 0) return 2;
    return 1;
}

int halve(int size) {
    // GL level sizes round down and stop at 1: 5, 2, 1, 1.
    return size > 1 ? size / 2 : 1;
}

// The driver's limit; the configuration's until it has read the driver, then GL's own.
int maxTextureSize() {
    int size = Configuration::getInstance()->getMaxTextureSize();
    if (size <= 0) {
        GLint queried = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &queried);
        size = queried;
    }
    return size;
}

bool deviceSamplesCompressedTextures() {
    const Configuration* configuration = Configuration::getInstance();
    // A coarse test: support for one family lets each compressed format with a row through. If the
    // driver refuses the particular format, the error check after the upload catches it.
    return configuration->supportsPVRTC() || configuration->supportsETC() || configuration->supportsS3TC() ||
           configuration->supportsATITC();
}

void clearGLErrors() {
    // GL can hold several error flags and each call returns and clears one, hence the loop.
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    // Gives back the reference taken in setGLProgram.
    if (_shaderProgram) _shaderProgram->release();
    _shaderProgram = nullptr;
    if (_name) GL::deleteTexture(_name);
}

std::string Texture2D::getDescription() const {
    char text[160];
    std::snprintf(text, sizeof(text),
                  "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>", _name,
                  static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), static_cast<double>(_maxS),
                  static_cast<double>(_maxT));
    return text;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/) {
    MipmapLevel level;
    // The cast only fits the level's pointer type; the pixels are just read.
    level.address = static_cast<unsigned char*>(const_cast<void*>(data));
    // The level length has 32 bits, so a longer input is capped instead of wrapping to a negative
    // length.
    level.len = static_cast<int32_t>(std::min<ssize_t>(dataLen, INT32_MAX));
    return initWithMipmaps(&level, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(MipmapLevel* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh) {
    if (mipmapsNum < 1 || !mipmaps) return false;
    const PixelFormatInfo* row = uploadRowFor(pixelFormat);
    if (!row) return false;
    const PixelFormatInfo& info = *row;
    if (info.compressed && !deviceSamplesCompressedTextures()) return false;
    if (pixelsWide < 0 || pixelsHigh < 0) return false;

    // GL reads width x height pixels from each level: a shorter level would be read past its end.
    if (!info.compressed) {
        int64_t width = pixelsWide;
        int64_t height = pixelsHigh;
        for (int i = 0; i < mipmapsNum; ++i) {
            // A null address is allowed: GL then reserves the level without filling it. The
            // product is computed in 64 bits so that large sizes cannot overflow; a 4 x 4 level of
            // 32 bits a pixel needs 64 bytes.
            if (mipmaps[i].address && width > 0 && height > 0 &&
                static_cast<int64_t>(mipmaps[i].len) < width * height * info.bpp / 8) {
                return false;
            }
            width = halve(static_cast<int>(width));
            height = halve(static_cast<int>(height));
        }
    }

    // Without the BGRA extension the driver refuses GL_BGRA_EXT: such levels go up swizzled to RGBA.
    const bool swizzleBGRA =
        pixelFormat == PixelFormat::BGRA8888 && !Configuration::getInstance()->supportsBGRA8888();
    // Only the upload switches to the RGBA row. info still describes the caller's data, which has
    // the same 32 bits a pixel.
    const PixelFormatInfo& uploadInfo = swizzleBGRA ? *rowFor(PixelFormat::RGBA8888) : info;

    // Several levels have different row lengths, so they use 1, which fits any of them.
    const GLint alignment = mipmapsNum == 1 && !info.compressed
                                ? unpackAlignmentFor(static_cast<int64_t>(pixelsWide) * info.bpp / 8)
                                : 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    // The old texture is deleted only after all the checks above, so a call refused by them leaves
    // it in place.
    if (_name) GL::deleteTexture(_name);
    _name = 0;
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);

    const bool several = mipmapsNum > 1;
    // Set before applyFilters, which reads it. A mipmap filter on a texture without its further
    // levels would make it incomplete, and it would sample as black.
    _hasMipmaps = several;
    applyFilters();
    // Plain OpenGL ES 2 samples textures whose sides are not powers of two only with clamped
    // edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Errors left by earlier calls are not this upload's.
    clearGLErrors();

    int width = pixelsWide;
    int height = pixelsHigh;
    for (int i = 0; i < mipmapsNum; ++i) {
        if (info.compressed) {
            // The length is not compared with the size beforehand: GL reports an error when the
            // two do not match, and the check below turns that into false.
            glCompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, mipmaps[i].len,
                                   mipmaps[i].address);
        } else if (swizzleBGRA && mipmaps[i].address) {
            unsigned char* rgba = swizzleBGRAToRGBA(mipmaps[i].address, static_cast<ssize_t>(width) * height);
            if (!rgba) return false;
            glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(uploadInfo.internalFormat), width, height, 0,
                         uploadInfo.format, uploadInfo.type, rgba);
            // GL has copied the pixels by the time the call returns, so the buffer can go at once.
            std::free(rgba);
        } else {
            glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(uploadInfo.internalFormat), width, height, 0,
                         uploadInfo.format, uploadInfo.type, mipmaps[i].address);
        }
        // Checked per level, so the first failure, such as running out of memory, ends the upload.
        if (glGetError() != GL_NO_ERROR) return false;
        width = halve(width);
        height = halve(height);
    }

    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    // Keeps the caller's format even when the bytes were swizzled, so that updateWithData knows to
    // swizzle its input too.
    _pixelFormat = pixelFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    // Raw data carries no word about its alpha; initWithImage and initWithString overwrite this
    // after the upload.
    _hasPremultipliedAlpha = false;
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    return true;
}

bool Texture2D::initWithImage(Image* image) {
    return initWithImage(image, s_defaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image) return false;
    const int imageWidth = image->getWidth();
    const int imageHeight = image->getHeight();
    const int maxSize = maxTextureSize();
    // Refused before anything is touched, so the present texture stays.
    if (imageWidth > maxSize || imageHeight > maxSize) return false;
    const PixelFormat renderFormat = image->getRenderFormat();
    const PixelFormatInfo* row = uploadRowFor(renderFormat);
    if (!row) return false;
    if (!image->getData()) return false;

    // From here on format is a real target. When it equals the image's own format, the pixels are
    // wanted as they are.
    if (format == PixelFormat::AUTO || format == PixelFormat::NONE) format = renderFormat;

    // Stored levels go up in the image's own format, and the requested one is not used. The same
    // holds for compressed data below.
    if (image->getNumberOfMipmaps() > 1) {
        return initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), renderFormat, imageWidth,
                               imageHeight);
    }
    if (row->compressed) {
        return initWithData(image->getData(), image->getDataLen(), renderFormat, imageWidth, imageHeight,
                            Size(static_cast<float>(imageWidth), static_cast<float>(imageHeight)));
    }

    if (!uploadConverted(image->getData(), image->getDataLen(), renderFormat, format, imageWidth,
                         imageHeight))
        return false;
    // Has to follow the upload, which resets the flag. What the image itself knows takes
    // precedence over the global PVR setting.
    if (image->isPremultipliedAlphaKnown())
        _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    else
        _hasPremultipliedAlpha = image->getFileType() == Image::Format::PVR && s_PVRHaveAlphaPremultiplied;
    return true;
}

bool Texture2D::uploadConverted(const unsigned char* data, ssize_t dataLen, PixelFormat sourceFormat,
                                PixelFormat targetFormat, int width, int height) {
    unsigned char* outData = nullptr;
    ssize_t outLen = 0;
    // The upload uses the format the conversion reports, not the one asked for, because the two
    // may differ.
    const PixelFormat outFormat =
        convertDataToFormat(data, dataLen, sourceFormat, targetFormat, &outData, &outLen);
    const Size size(static_cast<float>(width), static_cast<float>(height));
    const bool ok = initWithData(outData, outLen, outFormat, width, height, size);
    // The conversion may hand back the input pointer itself, which belongs to the caller; any
    // other buffer is released here, on failure too.
    if (outData != data) std::free(outData);
    return ok;
}

bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    FontDefinition definition;
    definition._fontName = fontName;
    // Cuts off the fraction: a size of 12.7 becomes 12.
    definition._fontSize = static_cast<int>(fontSize);
    definition._dimensions = dimensions;
    definition._alignment = hAlignment;
    definition._vertAlignment = vAlignment;
    return initWithString(text, definition);
}

bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition) {
    // Null and empty text are refused before the existing texture is touched.
    if (!text || !*text) return false;

    uint8_t vertical = 0;
    switch (textDefinition._vertAlignment) {
    case TextVAlignment::TOP:
        vertical = 0x10;
        break;
    case TextVAlignment::CENTER:
        vertical = 0x30;
        break;
    case TextVAlignment::BOTTOM:
        vertical = 0x20;
        break;
    default:
        return false;
    }
    // Right alignment is the default, for any value that is neither left nor centre. The low half
    // of the byte holds the horizontal part and the high half the vertical: top left is 0x11,
    // centred both ways 0x33.
    uint8_t horizontal = 0x2;
    if (textDefinition._alignment == TextHAlignment::LEFT)
        horizontal = 0x1;
    else if (textDefinition._alignment == TextHAlignment::CENTER)
        horizontal = 0x3;
    const auto align = static_cast<Device::TextAlign>(vertical | horizontal);

    const float scale = RenderHost::contentScaleFactor();
    // Works on a copy, since the caller's definition must stay in unscaled units. Lengths grow by
    // the content scale, and the font size is cut to a whole number: 13 at scale 1.5 gives 19.
    FontDefinition scaled = textDefinition;
    scaled._fontSize = static_cast<int>(static_cast<float>(scaled._fontSize) * scale);
    scaled._dimensions.width *= scale;
    scaled._dimensions.height *= scale;
    scaled._stroke._strokeSize *= scale;
    // Text bitmaps are requested without a shadow, whatever the definition says.
    scaled._shadow._shadowEnabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    Data bitmap = Device::getTextureDataForText(text, scaled, align, width, height, premultiplied);
    if (bitmap.isNull()) return false;

    PixelFormat target = s_defaultAlphaPixelFormat;
    // The bitmap arrives as RGBA8888, so AUTO means no change of format.
    if (target == PixelFormat::AUTO) target = PixelFormat::RGBA8888;
    if (!uploadConverted(bitmap.getBytes(), bitmap.getSize(), PixelFormat::RGBA8888, target, width, height))
        return false;
    _hasPremultipliedAlpha = premultiplied;
    return true;
}

// Rewrites a rectangle of level 0; further levels keep their old pixels until generateMipmap. No
// length is passed, so the caller must supply width x height tightly packed pixels in the
// texture's format: 16 x 16 in RGB565 is 512 bytes.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    if (!_name) return false;
    // Looks only in the table, so S3TC textures are refused along with the other compressed ones.
    const PixelFormatInfo* row = rowFor(_pixelFormat);
    if (!row || row->compressed || !data) return false;
    // A rectangle outside level 0 is a GL error that would leave nothing written.
    if (offsetX < 0 || offsetY < 0 || width < 0 || height < 0 || offsetX + width > _pixelsWide ||
        offsetY + height > _pixelsHigh)
        return false;
    GL::bindTexture2D(_name);
    // Alignment 1 fits rows of any length and replaces whatever the last upload left set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The same test as in initWithMipmaps: a texture stored as RGBA must receive RGBA here as
    // well.
    const bool swizzle =
        _pixelFormat == PixelFormat::BGRA8888 && !Configuration::getInstance()->supportsBGRA8888();
    if (swizzle) {
        unsigned char* rgba =
            swizzleBGRAToRGBA(static_cast<const unsigned char*>(data), static_cast<ssize_t>(width) * height);
        if (!rgba) return false;
        glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        std::free(rgba);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, row->format, row->type, data);
    }
    return true;
}

void Texture2D::releaseGLTexture() {
    if (_name) GL::deleteTexture(_name);
    // With the name at 0, updateWithData refuses and the destructor does not delete again. The
    // size and format fields keep their values.
    _name = 0;
}

void Texture2D::setTexParameters(const TexParams& texParams) {
    // Goes straight to GL without touching _antialiasEnabled, so the next applyFilters replaces
    // the filters set here. The wrap modes last until the texture is initialised again.
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams.wrapT));
}

// Works on whichever texture is bound, so callers bind theirs first. The magnifying filter has no
// mipmap variants, so only the minifying one depends on _hasMipmaps.
void Texture2D::applyFilters() {
    const GLint minFilter = _antialiasEnabled ? (_hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR)
                                              : (_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
}

void Texture2D::setAntiAliasTexParameters() {
    if (_antialiasEnabled) return;
    _antialiasEnabled = true;
    // Without a GL texture the flag alone is kept, and the next init applies it.
    if (!_name) return;
    GL::bindTexture2D(_name);
    applyFilters();
}

void Texture2D::setAliasTexParameters() {
    if (!_antialiasEnabled) return;
    _antialiasEnabled = false;
    if (!_name) return;
    GL::bindTexture2D(_name);
    applyFilters();
}

void Texture2D::generateMipmap() {
    GL::bindTexture2D(_name);
    glGenerateMipmap(GL_TEXTURE_2D);
    // From now on applyFilters picks a mipmap filter for minifying.
    _hasMipmaps = true;
}

void Texture2D::drawAtPoint(const Vec2& point) {
    // The size is in pixels and is not divided by the content scale, unlike getContentSize.
    const float width = static_cast<float>(_pixelsWide) * _maxS;
    const float height = static_cast<float>(_pixelsHigh) * _maxT;
    drawInRect(Rect(point.x, point.y, width, height));
}

void Texture2D::drawInRect(const Rect& rect) {
    // Null until an init has succeeded or setGLProgram was called.
    if (!_shaderProgram) return;
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float width = rect.size.width;
    const float height = rect.size.height;
    // The two vertices at the rectangle's y take _maxT and the other two take 0, because the first
    // row of the uploaded pixels lies at t = 0. Both arrays list the corners in the order a
    // triangle strip needs.
    const GLfloat coordinates[] = {0.0f, _maxT, _maxS, _maxT, 0.0f, 0.0f, _maxS, 0.0f};
    const GLfloat vertices[] = {x, y, x + width, y, x, y + height, x + width, y + height};

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins();
    GL::bindTexture2D(_name);
    // Client-memory arrays: no buffer may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The arrays are locals, which works because glDrawArrays reads client memory before it
    // returns.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

Size Texture2D::getContentSize() const {
    const float scale = RenderHost::contentScaleFactor();
    // Pixels to points: 200 pixels at scale 2 are 100.
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

void Texture2D::setGLProgram(GLProgram* program) {
    // Retained before the old one is released: if both are the same program and this holds its
    // last reference, the reverse order would destroy it.
    if (program) program->retain();
    if (_shaderProgram) _shaderProgram->release();
    _shaderProgram = program;
}

int Texture2D::getBitsPerPixelForFormat(PixelFormat format) {
    const PixelFormatInfo* row = rowFor(format);
    // Formats without a table row, S3TC among them, give 0, so check before dividing by the
    // result.
    return row ? row->bpp : 0;
}

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatTable() {
    return pixelFormatTable();
}

const char* Texture2D::getStringForFormat() const {
    switch (_pixelFormat) {
    case PixelFormat::RGBA8888:
        return "RGBA8888";
    case PixelFormat::RGB888:
        return "RGB888";
    case PixelFormat::RGB565:
        return "RGB565";
    case PixelFormat::A8:
        return "A8";
    case PixelFormat::I8:
        return "I8";
    case PixelFormat::AI88:
        return "AI88";
    case PixelFormat::RGBA4444:
        return "RGBA4444";
    case PixelFormat::RGB5A1:
        return "RGB5A1";
    case PixelFormat::PVRTC4:
        return "PVRTC4";
    case PixelFormat::PVRTC2:
        return "PVRTC2";
    default:
        // Formats not listed, BGRA8888 for example, have no string; callers must expect null.
        return nullptr;
    }
}

Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                                      PixelFormat originFormat, PixelFormat format,
                                                      unsigned char** outData, ssize_t* outDataLen) {
    // The output pointer may be the input itself, so free it only when the two differ, as
    // uploadConverted does.
    return convertPixels(data, dataLen, originFormat, format, outData, outDataLen);
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    // Affects later init calls only; existing textures keep their format.
    s_defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return s_defaultAlphaPixelFormat;
}

void Texture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    // Read while an image is being initialised, so it has to be set before the PVR image is loaded
    // into a texture.
    s_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool Texture2D::getPVRImagesHavePremultipliedAlpha() {
    return s_PVRHaveAlphaPremultiplied;
}

int nextPowerOfTwo(int x) {
    // Subtracting 1 first keeps exact powers unchanged: 64 gives 63 and ends at 64. The shifts
    // copy the highest set bit into all lower ones, so 5 goes 4, 7, 8. For 0 the unsigned value
    // wraps to all ones and the final addition brings it back to 0.
    auto v = static_cast<uint32_t>(x) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

} // namespace kite
