/*
 * Makes the PNG files the tests need on demand and hands back their paths. Every image goes into
 * one folder that is created on first use and kept for the process.
 */
#include "ExtensionFixture.h"

#include "renderer/Image.h"

#include <filesystem>
#include <set>

namespace kite::test {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kite-extension-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp rewrites the pattern in place, so it needs a writable, terminated copy.
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

std::string writePng(const std::string& name, const std::vector<unsigned char>& rgba, int width, int height) {
    // Keyed by path alone: a name must stand for one image, since a second call returns the first
    // file without looking at the new pixels.
    static std::set<std::string> written;
    const std::string path = scratchFolder() + "/" + name + ".png";
    if (written.count(path)) return path;
    Image image;
    if (image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8) &&
        image.saveToFile(path, false)) {
        written.insert(path);
    } else {
        ADD_FAILURE() << "cannot write " << path;
    }
    return path;
}

std::string solidImage(const Rgba& colour, int width, int height) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), colour.begin(), colour.end());
    // Colour and size are both in the name, so different images never share a file.
    return writePng("solid-" + std::to_string(colour[0]) + "-" + std::to_string(colour[1]) + "-" +
                        std::to_string(colour[2]) + "-" + std::to_string(colour[3]) + "-" +
                        std::to_string(width) + "x" + std::to_string(height),
                    bytes, width, height);
}

} // namespace kite::test
