/*
 * Turns JSON text into a binary image of four regions: objects, attributes, nodes and
 * zero-terminated strings. JsonWriter walks the parsed tree and calls StudioBinaryImageBuilder,
 * which appends records of 12, 8 and 16 bytes that refer to each other by index or by byte offset
 * within a region. Nodes are reserved first and filled later, so that siblings lie side by side.
 * build() joins the regions behind a header and can compress them.
 */
#include "kit/StudioBinaryWriter.h"

#include "document/Json.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kite::test {
namespace {

void appendU32(std::vector<unsigned char>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void appendI16(std::vector<unsigned char>& bytes, int16_t value) {
    auto bits = static_cast<uint16_t>(value);
    bytes.push_back(static_cast<unsigned char>(bits));
    bytes.push_back(static_cast<unsigned char>(bits >> 8));
}

// The number serves twice: added to 'N' it gives an attribute's letter, such as 'S' for a string,
// and for a scalar root or array element it fills the node's count byte.
int typeNumber(const rapidjson::Value& value) {
    switch (value.GetType()) {
    case rapidjson::kNullType:
        return 0;
    case rapidjson::kFalseType:
        return 1;
    case rapidjson::kTrueType:
        return 2;
    case rapidjson::kObjectType:
        return 3;
    case rapidjson::kArrayType:
        return 4;
    case rapidjson::kStringType:
        return 5;
    case rapidjson::kNumberType:
        return 6;
    }
    return 0;
}

std::string scalarText(const rapidjson::Value& value) {
    if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
    if (value.IsTrue()) return "1";
    if (value.IsFalse()) return "0";
    if (value.IsNull()) return "null";
    char buffer[64];
    std::to_chars_result result;
    // Integers are tried before double, so large ones keep every digit. The longest result is far
    // shorter than the buffer, so the error code needs no test.
    if (value.IsInt64())
        result = std::to_chars(buffer, buffer + sizeof buffer, value.GetInt64());
    else if (value.IsUint64())
        result = std::to_chars(buffer, buffer + sizeof buffer, value.GetUint64());
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value.GetDouble());
    return std::string(buffer, result.ptr);
}

class JsonWriter {
public:
    explicit JsonWriter(StudioBinaryImageBuilder& builder) : _builder(builder) {}

    void root(const rapidjson::Value& value) {
        int index = _builder.reserveNodes(1);
        element(index, value);
    }

private:
    // A root or an array element.
    void element(int index, const rapidjson::Value& value) {
        if (value.IsObject()) {
            int object = describe(value);
            _builder.setNode(index, static_cast<int16_t>(object), -1, count(value), "",
                             children(object, value));
        } else if (value.IsArray()) {
            _builder.setNode(index, -1, -1, count(value), "", children(-1, value));
        } else {
            // No attribute letter gives the type here, so the count byte carries the type number.
            _builder.setNode(index, -1, 0, static_cast<uint8_t>(typeNumber(value)), scalarText(value),
                             _builder.addString(""));
        }
    }

    // Adds the attributes of all members in one unbroken run, as nested objects are described only
    // later, from children(). The object record can thus name just the first, and member i is
    // found at first + i.
    int describe(const rapidjson::Value& object) {
        int first = -1;
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
            int attribute =
                _builder.addAttribute(static_cast<char>('N' + typeNumber(it->value)),
                                      std::string(it->name.GetString(), it->name.GetStringLength()));
            if (first < 0) first = attribute;
        }
        return _builder.addObject("", first < 0 ? 0 : first);
    }

    // The node has one byte for the count, where 256 would wrap to 0, so the process stops
    // instead. The value must be an object or array.
    static uint8_t count(const rapidjson::Value& value) {
        size_t n = value.IsObject() ? value.MemberCount() : value.Size();
        if (n > 255) std::abort();
        return static_cast<uint8_t>(n);
    }

    // Lays out the children of a container and returns their offset in the node area.
    uint32_t children(int object, const rapidjson::Value& value) {
        int n = count(value);
        if (n == 0) return 0;
        // The whole run is reserved before any child is filled, because a nested container
        // reserves nodes of its own. For {"a":1,"b":[2,3]} the root is node 0, a and b are 1 and
        // 2, and the elements are 3 and 4, so b stores offset 48.
        int first = _builder.reserveNodes(n);
        if (value.IsObject()) {
            int i = 0;
            for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it, ++i)
                member(first + i, object, i, it->value);
        } else {
            for (int i = 0; i < n; ++i) element(first + i, value[static_cast<unsigned>(i)]);
        }
        return static_cast<uint32_t>(first) * 16;
    }

    // The attribute number is the place within the parent object's run, not the index that
    // addAttribute() returned.
    void member(int index, int object, int attribute, const rapidjson::Value& value) {
        auto o = static_cast<int16_t>(object);
        auto a = static_cast<int16_t>(attribute);
        if (value.IsObject()) {
            // The node keeps the parent's object index and passes the nested one only to its
            // children, whereas element() stores an object's own index in its node.
            int nested = describe(value);
            _builder.setNode(index, o, a, count(value), "", children(nested, value));
        } else if (value.IsArray()) {
            _builder.setNode(index, o, a, count(value), "", children(-1, value));
        } else {
            _builder.setNode(index, o, a, 0, scalarText(value), 0);
        }
    }

    StudioBinaryImageBuilder& _builder;
};

} // namespace

// Returns a byte offset. The scan steps from one zero byte to the next, so only whole texts match.
// Adding "ab", "c" and "ab" to an empty table gives 0, 3 and 0.
uint32_t StudioBinaryImageBuilder::addString(const std::string& text) {
    // Shares an earlier equal text.
    size_t at = 0;
    while (at < _strings.size()) {
        size_t end = _strings.find('\0', at);
        if (_strings.compare(at, end - at, text) == 0) return static_cast<uint32_t>(at);
        at = end + 1;
    }
    auto offset = static_cast<uint32_t>(_strings.size());
    _strings.append(text);
    _strings.push_back('\0');
    return offset;
}

int StudioBinaryImageBuilder::addObject(const std::string& name, int firstAttribute) {
    appendU32(_objects, 0);
    appendU32(_objects, addString(name));
    appendU32(_objects, static_cast<uint32_t>(firstAttribute) * 8);
    return static_cast<int>(_objects.size() / 12) - 1;
}

int StudioBinaryImageBuilder::addAttribute(char letter, const std::string& key) {
    _attributes.push_back(static_cast<unsigned char>(letter));
    // Pads the letter to four bytes, so that the key offset fills the second half of the record.
    _attributes.insert(_attributes.end(), 3, 0);
    appendU32(_attributes, addString(key));
    return static_cast<int>(_attributes.size() / 8) - 1;
}

int StudioBinaryImageBuilder::addNode(int16_t objectIndex, int16_t attributeIndex, uint8_t count,
                                      const std::string& value, uint32_t childrenOrName) {
    int index = reserveNodes(1);
    setNode(index, objectIndex, attributeIndex, count, value, childrenOrName);
    return index;
}

// Growing may move the storage, so callers keep indexes, not pointers.
int StudioBinaryImageBuilder::reserveNodes(int count) {
    int first = static_cast<int>(_nodes.size() / 16);
    _nodes.insert(_nodes.end(), static_cast<size_t>(count) * 16, 0);
    return first;
}

// Overwrites a reserved record: object index at byte 0, attribute index at 2, count at 4, value
// offset at 8, last word at 12. The node index is not checked and must come from reserveNodes().
void StudioBinaryImageBuilder::setNode(int index, int16_t objectIndex, int16_t attributeIndex, uint8_t count,
                                       const std::string& value, uint32_t childrenOrName) {
    std::vector<unsigned char> record;
    appendI16(record, objectIndex);
    appendI16(record, attributeIndex);
    record.push_back(count);
    record.insert(record.end(), 3, 0);
    appendU32(record, addString(value));
    appendU32(record, childrenOrName);
    std::memcpy(_nodes.data() + static_cast<size_t>(index) * 16, record.data(), 16);
}

std::vector<unsigned char> StudioBinaryImageBuilder::build(bool compressed) const {
    std::vector<unsigned char> body;
    body.insert(body.end(), _objects.begin(), _objects.end());
    // Offsets count from the start of the uncompressed body, even when it is stored compressed.
    // One object and two attributes put the attributes at 12 and the nodes at 28.
    auto attributeOffset = static_cast<uint32_t>(body.size());
    body.insert(body.end(), _attributes.begin(), _attributes.end());
    auto nodeOffset = static_cast<uint32_t>(body.size());
    body.insert(body.end(), _nodes.begin(), _nodes.end());
    auto stringOffset = static_cast<uint32_t>(body.size());
    body.insert(body.end(), _strings.begin(), _strings.end());

    std::vector<unsigned char> image(64, 0);
    std::memcpy(image.data(), "kite binary document", 20);
    std::vector<unsigned char> stored = body;
    uint32_t compressedSize = 0;
    if (compressed) {
        // The length goes in as the room available and comes back as the size used, hence the
        // second resize.
        uLongf length = compressBound(body.size());
        stored.resize(length);
        if (compress2(stored.data(), &length, body.data(), body.size(), Z_BEST_COMPRESSION) != Z_OK)
            std::abort();
        stored.resize(length);
        compressedSize = static_cast<uint32_t>(length);
    }
    appendU32(image, static_cast<uint32_t>(body.size()));
    appendU32(image, compressedSize);
    // Objects open the body, so their offset is 0. The body itself starts at byte 88 of the image.
    appendU32(image, 0);
    appendU32(image, attributeOffset);
    appendU32(image, nodeOffset);
    appendU32(image, stringOffset);
    image.insert(image.end(), stored.begin(), stored.end());
    return image;
}

std::vector<unsigned char> studioBinaryFromJson(const std::string& json, bool compressed) {
    rapidjson::Document document;
    if (!studio::parseJson(document, json)) {
        std::fprintf(stderr, "studioBinaryFromJson: not JSON: %s\n", json.c_str());
        std::abort();
    }
    StudioBinaryImageBuilder builder;
    // The first text added lands at offset 0, ahead of the keys and values from the walk.
    builder.addString("");
    JsonWriter(builder).root(document);
    return builder.build(compressed);
}

// Overwrites four bytes of a finished image, lowest first. After build() the body size is at 64
// and the string offset at 84. The caller must keep offset + 4 within the image.
void putU32(std::vector<unsigned char>& image, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        image[offset + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t getU32(const std::vector<unsigned char>& image, size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(image[offset + static_cast<size_t>(i)]) << (8 * i);
    return value;
}

} // namespace kite::test
