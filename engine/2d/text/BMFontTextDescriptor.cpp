// The text form of the bitmap-font descriptor: one "kind key=value ..." line per item.

#include "2d/text/BMFontConfiguration.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

namespace kite {

namespace {

bool startsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// The text after the key's first occurrence, up to the next space; absent when the key is not
// in the line.
bool valueOf(std::string_view line, std::string_view key, std::string_view* value) {
    const size_t at = line.find(key);
    if (at == std::string_view::npos) return false;
    const size_t from = at + key.size();
    const size_t space = line.find(' ', from);
    *value = line.substr(from, space == std::string_view::npos ? std::string_view::npos : space - from);
    return true;
}

// Leading white space (a carriage return among it) and a plus sign are skipped, as a
// formatted scan does; the number ends at the first character that cannot continue it.
std::string_view numberStart(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    text.remove_prefix(i);
    if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-')) text.remove_prefix(1);
    return text;
}

// An integer that fits T; false (and *out unchanged) otherwise. *rest receives what follows it.
template <class T>
bool scanInteger(std::string_view text, T* out, std::string_view* rest = nullptr) {
    text = numberStart(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return false;
    if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        value > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return false;
    *out = static_cast<T>(value);
    if (rest) *rest = text.substr(static_cast<size_t>(end - text.data()));
    return true;
}

bool scanFloat(std::string_view text, float* out) {
    text = numberStart(text);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

template <class T>
void readInteger(std::string_view line, std::string_view key, T* out) {
    std::string_view value;
    if (valueOf(line, key, &value)) scanInteger(value, out);
}

void readFloat(std::string_view line, std::string_view key, float* out) {
    std::string_view value;
    if (valueOf(line, key, &value)) scanFloat(value, out);
}

} // namespace

void BMFontConfiguration::parseTextDescriptor(const char* text, size_t size, const std::string& fntFile) {
    std::string_view rest(text, size);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);

        if (startsWith(line, "info face")) {
            // Top, right, bottom, left; the values before the first that cannot be read are set.
            std::string_view value;
            if (!valueOf(line, "padding=", &value)) continue;
            int* const sides[] = {&_padding.top, &_padding.right, &_padding.bottom, &_padding.left};
            for (size_t i = 0; i < 4; ++i) {
                if (i > 0) {
                    if (value.empty() || value[0] != ',') break;
                    value.remove_prefix(1);
                }
                if (!scanInteger(value, sides[i], &value)) break;
            }
        } else if (startsWith(line, "common lineHeight")) {
            readInteger(line, "lineHeight=", &_lineHeight);
        } else if (startsWith(line, "page id")) {
            const size_t open = line.find('"');
            const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
            if (close != std::string_view::npos)
                setPage(std::string(line.substr(open + 1, close - open - 1)), fntFile);
        } else if (startsWith(line, "chars c")) {
            // The count of characters is not needed.
        } else if (startsWith(line, "char")) {
            BMFontCharDef definition;
            readInteger(line, "id=", &definition.charID);
            readFloat(line, "x=", &definition.rect.origin.x);
            readFloat(line, "y=", &definition.rect.origin.y);
            readFloat(line, "width=", &definition.rect.size.width);
            readFloat(line, "height=", &definition.rect.size.height);
            readInteger(line, "xoffset=", &definition.xOffset);
            readInteger(line, "yoffset=", &definition.yOffset);
            readInteger(line, "xadvance=", &definition.xAdvance);
            addCharDefinition(definition);
        } else if (startsWith(line, "kerning first")) {
            int first = 0;
            int second = 0;
            int amount = 0;
            readInteger(line, "first=", &first);
            readInteger(line, "second=", &second);
            readInteger(line, "amount=", &amount);
            addKerning(kerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second)), amount);
        }
    }
}

} // namespace kite
