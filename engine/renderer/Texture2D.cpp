#include "renderer/Texture2D.h"

#include "base/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace kite {

namespace {

const Texture2D::PixelFormatInfoMap& pixelFormatTable() {
    using PF = Texture2D::PixelFormat;
    static const Texture2D::PixelFormatInfoMap table = {
        {PF::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
        {PF::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
        {PF::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
    };
    return table;
}

// Built before main, so that decoder threads only ever read it.
[[maybe_unused]] const Texture2D::PixelFormatInfoMap& s_tableAtStart = pixelFormatTable();

GLint unpackAlignmentFor(int64_t bytesPerRow) {
    if (bytesPerRow % 8 == 0) return 8;
    if (bytesPerRow % 4 == 0) return 4;
    if (bytesPerRow % 2 == 0) return 2;
    return 1;
}

} // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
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
    level.address = static_cast<unsigned char*>(const_cast<void*>(data));
    level.len = static_cast<int32_t>(std::min<ssize_t>(dataLen, INT32_MAX));
    return initWithMipmaps(&level, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(MipmapLevel* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh) {
    if (mipmapsNum < 1 || !mipmaps) return false;
    const auto& table = pixelFormatTable();
    const auto row = table.find(pixelFormat);
    if (row == table.end()) return false;
    const PixelFormatInfo& info = row->second;

    // GL reads width x height pixels from each level: a shorter level would be read past its end.
    {
        int64_t width = pixelsWide;
        int64_t height = pixelsHigh;
        for (int i = 0; i < mipmapsNum; ++i) {
            if (mipmaps[i].address && width > 0 && height > 0 &&
                static_cast<int64_t>(mipmaps[i].len) < width * height * info.bpp / 8) {
                return false;
            }
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
    }

    const GLint alignment =
        mipmapsNum == 1 ? unpackAlignmentFor(static_cast<int64_t>(pixelsWide) * info.bpp / 8) : 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    if (_name) GL::deleteTexture(_name);
    _name = 0;
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);

    const bool several = mipmapsNum > 1;
    GLint minFilter = _antialiasEnabled ? (several ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR)
                                        : (several ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Errors left by earlier calls are not this upload's.
    while (glGetError() != GL_NO_ERROR) {
    }

    int width = pixelsWide;
    int height = pixelsHigh;
    for (int i = 0; i < mipmapsNum; ++i) {
        glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(info.internalFormat), width, height, 0, info.format,
                     info.type, mipmaps[i].address);
        if (glGetError() != GL_NO_ERROR) return false;
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }

    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    _hasPremultipliedAlpha = false;
    _hasMipmaps = several;
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    return true;
}

void Texture2D::releaseGLTexture() {
    if (_name) GL::deleteTexture(_name);
    _name = 0;
}

Size Texture2D::getContentSize() const {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

void Texture2D::setGLProgram(GLProgram* program) {
    if (program) program->retain();
    if (_shaderProgram) _shaderProgram->release();
    _shaderProgram = program;
}

int Texture2D::getBitsPerPixelForFormat(PixelFormat format) {
    const auto& table = pixelFormatTable();
    const auto row = table.find(format);
    return row == table.end() ? 0 : row->second.bpp;
}

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatTable() {
    return pixelFormatTable();
}

int nextPowerOfTwo(int x) {
    auto v = static_cast<uint32_t>(x) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

} // namespace kite
