/*
 * Counts and cuts UTF-8 text by character, without checking that continuation bytes really follow
 * a lead byte.
 */
#include "ui/Utf8Text.h"

namespace kite::ui::utf8 {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes of the sequence a lead byte starts; 0 for a byte that starts none.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // The high bits give the length: 0xC3 masked with 0xE0 is 0xC0, so two bytes.
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

} // namespace

int count(const std::string& text) {
    int characters = 0;
    for (char byte : text) characters += isContinuation(static_cast<unsigned char>(byte)) ? 0 : 1;
    return characters;
}

std::string substring(const std::string& text, int start, int length) {
    if (start < 0) return {};
    size_t position = 0;
    size_t begin = text.size();
    int index = 0;
    while (position < text.size()) {
        if (length >= 0 && index >= start + length) break;
        size_t bytes = sequenceLength(static_cast<unsigned char>(text[position]));
        // Before the range a bad lead byte is stepped over as one character; inside the range it
        // empties the result.
        if (index >= start) {
            if (bytes == 0) return {};
            if (begin == text.size()) begin = position;
        }
        if (bytes == 0) bytes = 1;
        position += bytes;
        ++index;
    }
    if (begin >= text.size()) return {};
    // A sequence cut off by the end of the text claims more bytes than remain.
    if (position > text.size()) position = text.size();
    return text.substr(begin, position - begin);
}

} // namespace kite::ui::utf8
