#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite {
class Sprite;
namespace extension {
class Scale9Sprite;
}
} // namespace kite

namespace kite::app {

bool stringEquals(const std::string& a, const std::string& b);
// Wall-clock milliseconds.
int64_t getCurrentMillis();
// Cut at every delimiter character; empty pieces dropped.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiters);
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

// The caches directory and the app's folders under it, each ending with "/".
std::string getCachesPath();
std::string getImgsPath();
std::string getUpdatePath();
std::string getResPath();

// The user's only (mode 0700): the update and pack folders hold scripts that run. True when
// made or already there. No parents are made.
bool makeFolder(const std::string& path);
bool pathExists(const std::string& path);
void deleteFile(const std::string& path);
// "1K" below 1024, "%.01fK" to 1048575, "%.01fM" above.
std::string getSizeText(int64_t bytes);
std::string urlEncode(const std::string& text);

// Decimal readings of a text: leading white space, an optional sign and the leading digits, the
// rest ignored; 0 when there are none. Out of range values are clamped to the type.
int32_t readInt(const std::string& text);
int64_t readInt64(const std::string& text);
double readReal(const std::string& text);
// "<N bytes>": what a log line shows in place of a secret.
std::string byteCountText(const std::string& secret);
// The bytes as padded standard Base64, on one line.
std::string base64Text(const std::string& bytes);

// Unpacks a pack into the resource folder (kind 1) or the update folder: staged, so a failed
// unpack leaves the folder as it was; the archive is deleted after success.
bool unzipPack(const std::string& zipPath, const std::string& ignored, int kind);

// A sprite of the image with the text in black on it; null when the image cannot be loaded.
Sprite* createTextButtonSprite(const std::string& image, const std::string& text, int fontSize);
extension::Scale9Sprite* createScale9Panel(const std::string& frameName, float width, float height);

} // namespace kite::app
