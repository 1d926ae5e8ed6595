/*
 * Turns raw 8-bit pixels into PNG data through libpng, either into a string in memory or into a
 * file on disk. Both entry points check the input, build a table of row pointers into the caller's
 * pixels without copying them, and hand it to one shared encoder that writes to a stdio stream.
 * They differ in the stream: a memory stream for the string, a temporary file renamed over the
 * target for the path. The encoder leaves the stream open, so each caller closes it and counts a
 * failed close as a failed write.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kite::platform {

namespace {

bool failPng(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Reads errno, so it must run before another call, such as close or unlink, can change it.
std::string systemError(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// libpng reports errors through longjmp; this keeps the jump inside one plain C-style frame.
bool encode(FILE* file, const std::vector<png_bytep>& rows, int width, int height, PngChannels channels,
            std::string* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return failPng(error, "cannot start the PNG encoder");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return failPng(error, "cannot start the PNG encoder");
    }
    // Errors in the libpng calls below land here. The two pointers are set before setjmp and not
    // changed after it, so their values still hold after the jump, and the rows vector belongs to
    // the caller, so no destructor is skipped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return failPng(error, "the PNG encoder failed");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == PngChannels::RGB ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

// Needs a non-null out, which stays empty on every failure. Pixels are taken top row first.
bool encodePng(const uint8_t* pixels, int width, int height, std::string* out, PngChannels channels) {
    out->clear();
    if (!pixels || width <= 0 || height <= 0) return false;
    // The numeric value of the enum serves as bytes per pixel, so a row is width times that,
    // without padding.
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + stride * static_cast<size_t>(y));
    char* buffer = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&buffer, &length);
    if (!stream) return false;
    const bool ok = encode(stream, rows, width, height, channels, nullptr);
    // The stream sets buffer and length for good only when flushed or closed, so the close comes
    // before the copy. The buffer is malloc memory owned by this function and is freed on failure
    // too.
    const bool closed = std::fclose(stream) == 0;
    if (ok && closed) out->assign(buffer, length);
    std::free(buffer);
    return ok && closed;
}

bool writePng(const std::string& path, const uint8_t* rgba, int width, int height, RowOrder order,
              std::string* error, PngChannels channels) {
    if (!rgba || width <= 0 || height <= 0) return failPng(error, "no pixels to write");
    if (path.empty()) return failPng(error, "no path to write to");

    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With BOTTOM_FIRST and height 3, output rows 0, 1, 2 come from source rows 2, 1, 0.
        const int source = order == RowOrder::TOP_FIRST ? y : height - 1 - y;
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgba + stride * static_cast<size_t>(source));
    }

    // mkstemp replaces the six X characters in place. Staying beside the target keeps both names
    // on one file system, which rename needs.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return failPng(error, systemError("cannot create a file beside", path));
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        // The message is built first because close and unlink may overwrite errno.
        const std::string message = systemError("cannot open", temp);
        close(fd);
        unlink(temp.c_str());
        return failPng(error, message);
    }
    bool ok = encode(file, rows, width, height, channels, error);
    // fflush moves stdio's buffer to the kernel and fsync moves it to disk, so the rename never
    // puts a half-stored image in place of the old one.
    if (ok && (std::fflush(file) != 0 || fsync(fileno(file)) != 0))
        ok = failPng(error, systemError("cannot write", temp));
    // The close runs even after a failure, but then the earlier message is kept.
    if (std::fclose(file) != 0 && ok) ok = failPng(error, systemError("cannot write", temp));
    // mkstemp makes the file 0600; an image is an ordinary file.
    if (ok && chmod(temp.c_str(), 0644) != 0)
        ok = failPng(error, systemError("cannot set the mode of", temp));
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
        ok = failPng(error, systemError("cannot rename to", path));
    if (!ok) unlink(temp.c_str());
    return ok;
}

} // namespace kite::platform
