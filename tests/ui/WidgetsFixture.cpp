/*
 * Makes one-colour and two-colour PNG files on request and names a system font. The image
 * functions build raw RGBA bytes and a name that holds the colours and the size; the path made
 * from that name is the cache key, so a file once written is reused for the rest of the process. A
 * failed write is reported to the running test and tried again on the next request.
 */
#include "WidgetsFixture.h"

#include "renderer/Image.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace kite::test {

namespace {

const std::string& imageFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kite-ui-XXXXXX").string();
        // mkdtemp() overwrites the X's in place, so it needs a writable copy with its own
        // terminating zero.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

std::string writeImage(const std::string& name, const std::vector<unsigned char>& rgba, int width,
                       int height) {
    static std::map<std::string, bool> written;
    std::string path = imageFolder() + "/" + name + ".png";
    if (written[path]) return path;
    Image image;
    if (image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8) &&
        image.saveToFile(path, false)) {
        written[path] = true;
    } else {
        ADD_FAILURE() << "cannot write " << path;
    }
    return path;
}

std::string colourName(const Rgba& colour) {
    // The dashes keep the channels apart: {1, 23, 0, 255} and {12, 3, 0, 255} would otherwise
    // share a file name.
    return std::to_string(colour[0]) + "-" + std::to_string(colour[1]) + "-" + std::to_string(colour[2]) +
           "-" + std::to_string(colour[3]);
}

} // namespace

std::string solidImage(const Rgba& colour, int width, int height) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), colour.begin(), colour.end());
    return writeImage("solid-" + colourName(colour) + "-" + std::to_string(width) + "x" +
                          std::to_string(height),
                      bytes, width, height);
}

std::string splitImage(const Rgba& left, const Rgba& right, int width, int height) {
    std::vector<unsigned char> bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division gives the odd column to the right half: a width of 5 puts 2 columns
            // left and 3 right.
            const Rgba& colour = x < width / 2 ? left : right;
            bytes.insert(bytes.end(), colour.begin(), colour.end());
        }
    return writeImage("split-" + colourName(left) + "-" + colourName(right) + "-" + std::to_string(width) +
                          "x" + std::to_string(height),
                      bytes, width, height);
}

std::string fontFile() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

} // namespace kite::test
