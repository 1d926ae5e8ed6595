/*
 * Turns the bytes of an image file into a pixel block that the image owns. The file loaders fetch
 * the bytes and pass them to initWithImageData, which unwraps one layer of compression, picks a
 * decoder by the leading bytes and runs it. adoptPixels installs a finished block and frees the
 * one before. The format queries read the pixel-format table first and fall back on fixed rules
 * for block formats without a row.
 */
#include "renderer/Image.h"

#include "renderer/PremultiplyAlpha.h"

#include "base/Data.h"
#include "base/FileUtils.h"
#include "base/ZipUtils.h"

#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

// The length is tested before the bytes are read: four characters at offset 44 need at least 48
// bytes.
bool startsWith(const unsigned char* data, ssize_t dataLen, ssize_t offset, const char* text, size_t n) {
    return dataLen >= offset + static_cast<ssize_t>(n) && std::memcmp(data + offset, text, n) == 0;
}

unsigned readBigEndian16(const unsigned char* p) {
    return (static_cast<unsigned>(p[0]) << 8) | p[1];
}

} // namespace

Image::Image() = default;

Image::~Image() {
    std::free(_data);
}

// Width, height and render format keep their old values; the null pointer keeps the destructor
// from freeing the block twice.
void Image::releaseData() {
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
    _numberOfMipmaps = 0;
}

bool Image::initWithImageFile(const std::string& path) {
    // Stored before loading, so the path is set even when the file cannot be read.
    _filePath = FileUtils::getInstance()->fullPathForFilename(path);
    Data data = FileUtils::getInstance()->getDataFromFile(_filePath);
    if (data.isNull()) return false;
    return initWithImageData(data.getBytes(), static_cast<ssize_t>(data.getSize()));
}

bool Image::initWithImageFileThreadSafe(const std::string& fullpath) {
    _filePath = fullpath;
    Data data = FileUtils::getInstance()->getDataFromFile(_filePath);
    if (data.isNull()) return false;
    return initWithImageData(data.getBytes(), static_cast<ssize_t>(data.getSize()));
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return false;

    // Stays null for data that is not packed, which makes the free at the end harmless. Packed
    // data lives only until then, so a decoder must copy what it keeps.
    unsigned char* unpacked = nullptr;
    const unsigned char* bytes = data;
    ssize_t length = dataLen;
    if (ZipUtils::isCCZBuffer(data, dataLen)) {
        // The CCZ inflater may decipher in place; the caller's bytes stay untouched.
        auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(dataLen)));
        if (!copy) return false;
        std::memcpy(copy, data, static_cast<size_t>(dataLen));
        length = ZipUtils::inflateCCZBuffer(copy, dataLen, &unpacked);
        std::free(copy);
        if (!unpacked || length <= 0) {
            std::free(unpacked);
            return false;
        }
        bytes = unpacked;
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        length = ZipUtils::inflateMemory(data, dataLen, &unpacked);
        if (!unpacked || length <= 0) {
            std::free(unpacked);
            return false;
        }
        bytes = unpacked;
    }

    // Judged on the unpacked bytes; the file name plays no part.
    _fileType = detectFormat(bytes, length);
    bool ok = false;
    switch (_fileType) {
    case Format::JPG:
        ok = initWithJpgData(bytes, length);
        break;
    case Format::PNG:
        ok = initWithPngData(bytes, length);
        break;
    case Format::TIFF:
        ok = initWithTiffData(bytes, length);
        break;
    case Format::WEBP:
        ok = initWithWebpData(bytes, length);
        break;
    case Format::PVR:
        ok = initWithPVRData(bytes, length);
        break;
    case Format::ETC:
        ok = initWithETCData(bytes, length);
        break;
    case Format::S3TC:
        ok = initWithS3TCData(bytes, length);
        break;
    case Format::ATITC:
        ok = initWithATITCData(bytes, length);
        break;
    default: {
        // detectFormat has no test for TGA, so data it does not recognise is tried as TGA here and
        // fails if the reader rejects it.
        TGAImageInfo* tga = tgaLoadBuffer(bytes, length);
        if (tga && tga->status == TGAImageInfo::OK) ok = initWithTGAData(tga);
        tgaDestroy(tga);
        break;
    }
    }

    std::free(unpacked);
    return ok;
}

bool Image::isPkmHeader(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen < 16 || std::memcmp(data, "PKM 10", 6) != 0) return false;
    const unsigned format = readBigEndian16(data + 6);
    const unsigned encodedWidth = readBigEndian16(data + 8);
    const unsigned encodedHeight = readBigEndian16(data + 10);
    const unsigned width = readBigEndian16(data + 12);
    const unsigned height = readBigEndian16(data + 14);
    // The sizes are unsigned, so >= must come before the subtraction, which would otherwise wrap
    // round. A width of 30 with an encoded width of 32 passes; 36 does not.
    return format == 0 && encodedWidth >= width && encodedWidth - width < 4 && encodedHeight >= height &&
           encodedHeight - height < 4;
}

// The first match wins. Each minimum length covers the bytes compared, so short input falls
// through to UNKNOWN.
Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return Format::UNKNOWN;
    static const unsigned char pngSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (dataLen >= 9 && std::memcmp(data, pngSignature, sizeof pngSignature) == 0) return Format::PNG;
    if (dataLen >= 5 && data[0] == 0xFF && data[1] == 0xD8) return Format::JPG;
    // The two TIFF byte orders: "II" is little-endian, "MM" big-endian. The zero byte is part of
    // the mark, hence memcmp with a length.
    if (dataLen >= 5 && (std::memcmp(data, "II\x2A\x00", 4) == 0 || std::memcmp(data, "MM\x00\x2A", 4) == 0))
        return Format::TIFF;
    if (dataLen >= 13 && startsWith(data, dataLen, 0, "RIFF", 4) && startsWith(data, dataLen, 8, "WEBP", 4))
        return Format::WEBP;
    // The mark sits at offset 44 in the older PVR header and at the start in version 3; both
    // headers are 52 bytes long.
    if (dataLen >= 52 &&
        (startsWith(data, dataLen, 44, "PVR!", 4) || startsWith(data, dataLen, 0, "PVR\x03", 4)))
        return Format::PVR;
    if (isPkmHeader(data, dataLen)) return Format::ETC;
    // The container alone decides from here on: DDS counts as S3TC and KTX as ATITC, whatever
    // pixel format is inside.
    if (startsWith(data, dataLen, 0, "DDS", 3)) return Format::S3TC;
    if (startsWith(data, dataLen, 1, "KTX", 3)) return Format::ATITC;
    return Format::UNKNOWN;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t /*dataLen*/, int width, int height,
                            int /*bitsPerComponent*/, bool preMulti) {
    if (width <= 0 || height <= 0 || !data) return false;
    const size_t length = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    auto* block = static_cast<unsigned char*>(std::malloc(length));
    if (!block) return false;
    // Copied before adoptPixels frees the old block, so a failed allocation leaves the image as it
    // was.
    std::memcpy(block, data, length);
    adoptPixels(block, length, width, height, Texture2D::PixelFormat::RGBA8888, preMulti);
    return true;
}

void Image::adoptPixels(unsigned char* block, size_t length, int width, int height,
                        Texture2D::PixelFormat format, bool premultiplied) {
    // Also resets the mipmap count, so a decoder has to record its levels after adopting the
    // block. The new block must not be the one already held, which is freed here.
    releaseData();
    _data = block;
    _dataLen = static_cast<ssize_t>(length);
    _width = width;
    _height = height;
    _renderFormat = format;
    _hasPremultipliedAlpha = premultiplied;
}

bool Image::isPixelBlockSizeAllowed(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0) return false;
    // Limits both sides to 2^30, so their product is at most 2^60 and cannot overflow 64 bits.
    if (width > MAX_PIXEL_BYTES || height > MAX_PIXEL_BYTES) return false;
    // Dividing the limit avoids a second multiplication that could overflow. At 4 bytes per pixel
    // it allows 2^28 pixels: 16384 x 16384 passes, 16384 x 16385 does not.
    return width * height <= MAX_PIXEL_BYTES / bytesPerPixel;
}

namespace {

using PF = Texture2D::PixelFormat;

// Formats GL takes as blocks; some have no row in the pixel-format table.
bool isBlockFormat(PF format) {
    // Depends on the order of the enumerators: a format counts as a block format when its value
    // lies between these two.
    return format >= PF::PVRTC4 && format <= PF::ATC_INTERPOLATED_ALPHA;
}

bool blockFormatHasAlpha(PF format) {
    switch (format) {
    case PF::PVRTC4A:
    case PF::PVRTC2A:
    case PF::S3TC_DXT3:
    case PF::S3TC_DXT5:
    case PF::ATC_EXPLICIT_ALPHA:
    case PF::ATC_INTERPOLATED_ALPHA:
        return true;
    default:
        return false;
    }
}

// Null means the format has no row, and the callers then use the block-format rules.
const Texture2D::PixelFormatInfo* tableRowFor(PF format) {
    const auto& table = Texture2D::getPixelFormatTable();
    const auto row = table.find(format);
    return row == table.end() ? nullptr : &row->second;
}

} // namespace

bool Image::isCompressed() const {
    const Texture2D::PixelFormatInfo* row = tableRowFor(_renderFormat);
    return row ? row->compressed : isBlockFormat(_renderFormat);
}

bool Image::hasAlpha() const {
    const Texture2D::PixelFormatInfo* row = tableRowFor(_renderFormat);
    return row ? row->alpha : blockFormatHasAlpha(_renderFormat);
}

int Image::getBitPerPixel() const {
    return Texture2D::getBitsPerPixelForFormat(_renderFormat);
}

void Image::premultiplyAlpha() {
    // Takes a pixel count, not bytes. The flag is not checked, so a second call multiplies again:
    // at alpha 128 a red of 200 becomes about 100, then about 50.
    premultiplyRgba8888(_data, static_cast<size_t>(_width) * static_cast<size_t>(_height));
    _hasPremultipliedAlpha = true;
}

} // namespace kite
