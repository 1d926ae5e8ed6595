/*
 * Decodes TGA data held in memory into a TGAImageInfo and hands its pixels to an Image.
 * tgaLoadBuffer drives the work: it parses the header, refuses types, sizes and depths it cannot
 * take, checks that the data can cover the image, then allocates and runs the plain or the
 * run-length reader. Once the info exists, failures are reported in its status, not by a null
 * result. The pixel block belongs to the info until initWithTGAData takes it away, and tgaDestroy
 * frees whatever is left.
 */
#include "renderer/Image.h"

#include "base/Data.h"
#include "base/FileUtils.h"

#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

constexpr ssize_t kTgaHeaderSize = 18;

// Values of the header's type byte. INDEXED is named only so that it gets its own error status.
enum TgaType : uint8_t { INDEXED = 1, TRUE_COLOR = 2, GREYSCALE = 3, RLE_TRUE_COLOR = 10 };

// The depths the image takes for each type; others are refused before any allocation.
bool isSupportedDepth(uint8_t type, uint8_t depth) {
    // Greyscale is taken at 8 bits only, the one depth that initWithTGAData maps to I8.
    if (type == GREYSCALE) return depth == 8;
    return depth == 16 || depth == 24 || depth == 32;
}

// Where the pixels start: after the header, the image identifier and the colour map.
ssize_t pixelDataOffset(const unsigned char* buffer) {
    // With a 4-byte identifier and a map of 256 entries of 24 bits, the pixels start at 18 + 4 +
    // 256 * 3 = 790. Entry bits round up to whole bytes, so 15 bits take 2.
    const ssize_t idLength = buffer[0];
    const bool hasColorMap = buffer[1] != 0;
    const ssize_t mapLength = buffer[5] | (buffer[6] << 8);
    const ssize_t mapEntryBytes = (buffer[7] + 7) / 8;
    return kTgaHeaderSize + idLength + (hasColorMap ? mapLength * mapEntryBytes : 0);
}

// Needs positive dimensions, which tgaLoadBuffer checks first: a negative one would turn huge in
// the cast to size_t.
size_t pixelBytes(const TGAImageInfo* info) {
    return static_cast<size_t>(info->width) * static_cast<size_t>(info->height) * (info->pixelDepth / 8);
}

// BGR(A) to RGB(A).
void swapRedBlue(unsigned char* pixel) {
    const unsigned char blue = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = blue;
}

} // namespace

// Fields are filled as far as the buffer reaches, so a false result can still leave the type,
// sizes and depth set.
bool tgaLoadHeader(const unsigned char* buffer, ssize_t bufSize, TGAImageInfo* info) {
    if (!buffer || !info || bufSize < 3) return false;
    info->type = buffer[2];
    if (bufSize < 17) return false;
    // Sizes are little-endian and kept signed: a stored 40000 becomes -25536, which tgaLoadBuffer
    // refuses as not positive.
    info->width = static_cast<int16_t>(buffer[12] | (buffer[13] << 8));
    info->height = static_cast<int16_t>(buffer[14] | (buffer[15] << 8));
    info->pixelDepth = buffer[16];
    if (bufSize < kTgaHeaderSize) return false;
    info->flipped = (buffer[17] & 0x20) ? 1 : 0;
    return true;
}

bool tgaLoadImageData(const unsigned char* buffer, ssize_t bufSize, TGAImageInfo* info) {
    if (!buffer || !info || !info->imageData || bufSize < kTgaHeaderSize) return false;
    const ssize_t offset = pixelDataOffset(buffer);
    const size_t total = pixelBytes(info);
    // The offset is compared first, so the difference cannot be negative when it is cast to
    // unsigned.
    if (bufSize < offset || static_cast<size_t>(bufSize - offset) < total) return false;
    std::memcpy(info->imageData, buffer + offset, total);
    const int step = info->pixelDepth / 8;
    if (info->pixelDepth >= 24)
        for (size_t i = 0; i < total; i += step) swapRedBlue(info->imageData + i);
    return true;
}

bool tgaLoadRLEImageData(const unsigned char* buffer, ssize_t bufSize, TGAImageInfo* info) {
    if (!buffer || !info || !info->imageData || bufSize < kTgaHeaderSize) return false;
    const size_t step = info->pixelDepth / 8;
    // Counts pixels, not bytes as in tgaLoadImageData.
    const size_t total = static_cast<size_t>(info->width) * static_cast<size_t>(info->height);
    const auto end = static_cast<size_t>(bufSize);
    size_t position = static_cast<size_t>(pixelDataOffset(buffer));
    unsigned char pixel[4] = {0, 0, 0, 0};
    unsigned runLeft = 0;
    bool repeated = false;
    bool needPixel = true;
    for (size_t i = 0; i < total; ++i) {
        if (runLeft == 0) {
            if (position >= end) return false;
            const unsigned char token = buffer[position++];
            // The high bit marks a repeated pixel and the low seven bits hold the count less one:
            // 0x83 repeats one pixel 4 times, while 0x03 is followed by 4 separate pixels.
            repeated = (token & 0x80) != 0;
            runLeft = (token & 0x7F) + 1u;
            needPixel = true;
        }
        // A repeat packet reads its pixel once and reuses it; a raw packet reads a new one on each
        // pass.
        if (!repeated || needPixel) {
            // Testing position against end first keeps the unsigned subtraction from wrapping.
            if (position > end || step > end - position) return false;
            std::memcpy(pixel, buffer + position, step);
            position += step;
            if (step >= 3) swapRedBlue(pixel);
            needPixel = false;
        }
        // Packets may run across rows. Whatever the last one holds beyond the image is ignored.
        std::memcpy(info->imageData + i * step, pixel, step);
        --runLeft;
    }
    return true;
}

void tgaFlipImage(TGAImageInfo* info) {
    const size_t rowBytes = static_cast<size_t>(info->width) * (info->pixelDepth / 8);
    auto* row = static_cast<unsigned char*>(std::malloc(rowBytes));
    if (!row) {
        info->status = TGAImageInfo::ERROR_MEMORY;
        return;
    }
    // Half the height, rounded down, is enough: with 5 rows, 0 and 4 then 1 and 3 change places
    // and row 2 stays.
    for (int y = 0; y < info->height / 2; ++y) {
        unsigned char* top = info->imageData + rowBytes * static_cast<size_t>(y);
        unsigned char* bottom = info->imageData + rowBytes * static_cast<size_t>(info->height - 1 - y);
        std::memcpy(row, top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row, rowBytes);
    }
    std::free(row);
    info->flipped = 0;
}

TGAImageInfo* tgaLoadBuffer(const unsigned char* buffer, ssize_t bufSize) {
    if (!buffer) return nullptr;
    // Zeroed memory leaves imageData null, so tgaDestroy works on the result of each early return
    // below.
    auto* info = static_cast<TGAImageInfo*>(std::calloc(1, sizeof(TGAImageInfo)));
    if (!info) return nullptr;

    if (!tgaLoadHeader(buffer, bufSize, info)) {
        info->status = TGAImageInfo::ERROR_MEMORY;
        return info;
    }
    if (info->type == INDEXED) {
        info->status = TGAImageInfo::ERROR_INDEXED_COLOR;
        return info;
    }
    if (info->type != TRUE_COLOR && info->type != GREYSCALE && info->type != RLE_TRUE_COLOR) {
        info->status = TGAImageInfo::ERROR_COMPRESSED_FILE;
        return info;
    }
    if (info->width <= 0 || info->height <= 0 || !isSupportedDepth(info->type, info->pixelDepth)) {
        info->status = TGAImageInfo::ERROR_MEMORY;
        return info;
    }

    // Refuse data that cannot cover the image before allocating for it. A run-length packet
    // covers at most 128 pixels with a token and one pixel.
    const size_t total = pixelBytes(info);
    const ssize_t offset = pixelDataOffset(buffer);
    const size_t available = bufSize > offset ? static_cast<size_t>(bufSize - offset) : 0;
    const size_t pixels = static_cast<size_t>(info->width) * static_cast<size_t>(info->height);
    // This is a lower bound: 300 pixels of 24 bits need at least 3 packets of 4 bytes, so 12
    // bytes. The run-length reader still checks every read against the end.
    const size_t needed =
        info->type == RLE_TRUE_COLOR ? (pixels + 127) / 128 * (1 + info->pixelDepth / 8) : total;
    if (available < needed) {
        info->status = TGAImageInfo::ERROR_READING_FILE;
        return info;
    }

    info->imageData = static_cast<unsigned char*>(std::malloc(total));
    if (!info->imageData) {
        info->status = TGAImageInfo::ERROR_MEMORY;
        return info;
    }
    const bool read = info->type == RLE_TRUE_COLOR ? tgaLoadRLEImageData(buffer, bufSize, info)
                                                   : tgaLoadImageData(buffer, bufSize, info);
    if (!read) {
        info->status = TGAImageInfo::ERROR_READING_FILE;
        return info;
    }
    // Set before the flip, because tgaFlipImage replaces it with ERROR_MEMORY when it gets no row
    // buffer.
    info->status = TGAImageInfo::OK;
    if (info->flipped) tgaFlipImage(info);
    return info;
}

TGAImageInfo* tgaLoad(const std::string& filename) {
    Data data = FileUtils::getInstance()->getDataFromFile(filename);
    if (data.isNull()) return nullptr;
    return tgaLoadBuffer(data.getBytes(), static_cast<ssize_t>(data.getSize()));
}

void tgaDestroy(TGAImageInfo* info) {
    if (!info) return;
    std::free(info->imageData);
    std::free(info);
}

// Takes the pixel block out of the info on both outcomes, adopted or freed, and nulls the pointer
// so that a later tgaDestroy does not free it again. The info itself stays with the caller.
bool Image::initWithTGAData(TGAImageInfo* tgaData) {
    if (!tgaData) return false;
    Texture2D::PixelFormat format = Texture2D::PixelFormat::NONE;
    if (tgaData->type == TRUE_COLOR || tgaData->type == RLE_TRUE_COLOR) {
        if (tgaData->pixelDepth == 32)
            format = Texture2D::PixelFormat::RGBA8888;
        else if (tgaData->pixelDepth == 24)
            format = Texture2D::PixelFormat::RGB888;
        // The 16-bit pixels stay exactly as stored.
        else if (tgaData->pixelDepth == 16)
            format = Texture2D::PixelFormat::RGB5A1;
    } else if (tgaData->type == GREYSCALE && tgaData->pixelDepth == 8) {
        format = Texture2D::PixelFormat::I8;
    }
    if (format == Texture2D::PixelFormat::NONE || !tgaData->imageData) {
        std::free(tgaData->imageData);
        tgaData->imageData = nullptr;
        return false;
    }

    adoptPixels(tgaData->imageData, static_cast<size_t>(pixelBytes(tgaData)), tgaData->width, tgaData->height,
                format, false);
    tgaData->imageData = nullptr;
    _fileType = Format::TGA;
    return true;
}

} // namespace kite
