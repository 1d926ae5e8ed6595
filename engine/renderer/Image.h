#pragma once

#include "base/Ref.h"
#include "renderer/Texture2D.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace kite {

// What the TGA reader returns: a malloc'd record, freed with tgaDestroy.
struct TGAImageInfo {
    // Status codes.
    static constexpr int32_t OK = 0;
    static constexpr int32_t ERROR_READING_FILE = 2;
    static constexpr int32_t ERROR_INDEXED_COLOR = 3;
    static constexpr int32_t ERROR_MEMORY = 4;
    static constexpr int32_t ERROR_COMPRESSED_FILE = 5;

    int32_t status;
    uint8_t type;       // the TGA image type byte
    uint8_t pixelDepth; // bits per pixel
    int16_t width;
    int16_t height;
    unsigned char* imageData; // malloc'd
    int32_t flipped;          // 1 while the rows still have to be reversed
};

// The TGA reader. Offsets past the 18-byte header skip the image identifier and colour map.
bool tgaLoadHeader(const unsigned char* buffer, ssize_t bufSize, TGAImageInfo* info);
bool tgaLoadImageData(const unsigned char* buffer, ssize_t bufSize, TGAImageInfo* info);
// Run-length true-colour pixels; false when the stream ends before every pixel is read.
bool tgaLoadRLEImageData(const unsigned char* buffer, ssize_t bufSize, TGAImageInfo* info);
void tgaFlipImage(TGAImageInfo* info);
// The whole reader; null only when buffer is null. Check the record's status.
TGAImageInfo* tgaLoadBuffer(const unsigned char* buffer, ssize_t bufSize);
// Reads the file through FileUtils::getDataFromFile; null when it is empty or missing.
TGAImageInfo* tgaLoad(const std::string& filename);
// Frees the pixel data and the record; null is ignored.
void tgaDestroy(TGAImageInfo* info);

// Decoded pixels of an image file, ready for a texture upload.
class Image : public Ref {
public:
    enum class Format : int32_t {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNKNOWN = 10,
    };
    static constexpr int MIPMAP_MAX = 16;
    // Largest pixel block a decoder allocates (a 16384 x 16384 RGBA8888 image); larger
    // images are refused before anything is allocated.
    static constexpr int64_t MAX_PIXEL_BYTES = int64_t{1} << 30;
    // Whether width x height x bytesPerPixel is positive and within MAX_PIXEL_BYTES.
    static bool isPixelBlockSizeAllowed(int64_t width, int64_t height, int64_t bytesPerPixel);

    Image();
    ~Image() override;

    // Resolves the path with FileUtils::fullPathForFilename, then decodes the file.
    bool initWithImageFile(const std::string& path);
    // The loader thread's variant: the path is used as given.
    bool initWithImageFileThreadSafe(const std::string& fullpath);
    // Unwraps CCZ or gzip, detects the format and decodes. The caller keeps the bytes.
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Copies width x height x 4 RGBA8888 bytes; the length and bits per component are ignored.
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    static Format detectFormat(const unsigned char* data, ssize_t dataLen);
    // A valid 16-byte PKM (ETC1) header: "PKM 10", format 0, encoded sizes at most 3 above the
    // real ones.
    static bool isPkmHeader(const unsigned char* data, ssize_t dataLen);

    // Decoders; each fills the image and returns whether it succeeded.
    bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
    bool initWithWebpData(const unsigned char* data, ssize_t dataLen);
    // Compressed containers (ImagePvr.cpp, ImagePkm.cpp, ImageDds.cpp, ImageKtx.cpp).
    bool initWithPVRData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
    bool initWithETCData(const unsigned char* data, ssize_t dataLen);
    bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
    bool initWithATITCData(const unsigned char* data, ssize_t dataLen);
    // Takes over the record's pixel data on success, frees it on failure.
    bool initWithTGAData(TGAImageInfo* tgaData);

    // Writes PNG when the lower-cased name contains ".png", JPEG otherwise (quality 100, no
    // alpha). Atomic: the file is replaced only once the whole image is written. Returns
    // whether the write succeeded; false for formats other than RGBA8888 and RGB888.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
    const MipmapLevel* getMipmaps() const { return _mipmaps; }
    MipmapLevel* getMipmaps() { return _mipmaps; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool isPremultipliedAlphaKnown() const { return _isPremultipliedAlphaKnown; }
    const std::string& getFilePath() const { return _filePath; }

    // The compressed and alpha columns of the render format's pixel-format table row. The
    // render format must have a row.
    bool isCompressed() const;
    bool hasAlpha() const;
    int getBitPerPixel() const;

    // One level of block-compressed pixels, at an offset into a file's level data.
    struct BlockLevel {
        uint32_t width;
        uint32_t height;
        size_t encodedOffset;
        size_t encodedSize;
    };

protected:
    // Multiplies the colour channels of an RGBA8888 block by alpha and sets the flag.
    void premultiplyAlpha();
    // Frees the pixel block and forgets the levels.
    void releaseData();
    using BlockDecoder =
        std::function<void(const uint8_t* blocks, uint8_t* rgba, uint32_t width, uint32_t height)>;
    // Takes the levels: their blocks as they are when the driver draws the format, else each
    // decoded into RGBA8888 (decodedSize bytes in all). False when no memory could be had.
    bool adoptBlockLevels(const unsigned char* levelData, size_t available, const BlockLevel* levels,
                          int count, uint32_t width, uint32_t height, bool hardware,
                          Texture2D::PixelFormat compressedFormat, size_t decodedSize,
                          const BlockDecoder& decode);
    // Replaces the pixels with a decoded block (malloc'd; the image owns it from now on).
    void adoptPixels(unsigned char* block, size_t length, int width, int height,
                     Texture2D::PixelFormat format, bool premultiplied);

    unsigned char* _data = nullptr; // malloc'd
    ssize_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
    bool _hasPremultipliedAlpha = false;
    MipmapLevel _mipmaps[MIPMAP_MAX];
    int _numberOfMipmaps = 0; // 0: one level, the whole block
    bool _isPremultipliedAlphaKnown = true;
    std::string _filePath;

private:
    bool saveImageToPNG(const std::string& filePath, bool isToRGB);
    bool saveImageToJPG(const std::string& filePath);
};

} // namespace kite
