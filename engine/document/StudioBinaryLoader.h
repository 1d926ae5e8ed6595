#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kite::studio {

class StudioBinaryLoader;

// JSON type numbers of the binary node tree.
enum class BinaryType : int { Null = 0, False = 1, True = 2, Object = 3, Array = 4, String = 5, Number = 6 };

// One 16-byte record of the node area, read in place (any alignment): an object, an array, an
// object member or a loose value (an array element), with its name, type and value text.
struct stExpStudioNode {
    unsigned char record[16];

    // The JSON type number (BinaryType).
    int getType(const StudioBinaryLoader* loader) const;
    const char* getName(const StudioBinaryLoader* loader) const;
    // The value text; a string whose text is "null" reads as "".
    const char* getValue(const StudioBinaryLoader* loader) const;
    // The number of children of an object or array; other nodes have none.
    int getChildNum(const StudioBinaryLoader* loader) const;
    // The first child; child i is getChildArray(loader) + i. Null without children.
    const stExpStudioNode* getChildArray(const StudioBinaryLoader* loader) const;

    int16_t objectIndex() const {
        return static_cast<int16_t>(static_cast<uint16_t>(record[0] | record[1] << 8));
    }
    int16_t attributeIndex() const {
        return static_cast<int16_t>(static_cast<uint16_t>(record[2] | record[3] << 8));
    }
    bool isLooseValue() const { return objectIndex() < 0 && attributeIndex() >= 0; }
};
static_assert(sizeof(stExpStudioNode) == 16 && alignof(stExpStudioNode) == 1);

// Reads the binary form of an editor document: an 88-byte header, then a body (plain or zlib)
// of object descriptors, attribute descriptors, nodes and strings. Every offset the tree
// reaches from its root is checked at load; nodes and texts are views into the body.
class StudioBinaryLoader {
public:
    static constexpr size_t kHeaderSize = 88;
    static constexpr uint32_t kMaxBodySize = 64u << 20;
    static constexpr uint64_t kMaxInflateRatio = 1032;

    StudioBinaryLoader() = default;
    StudioBinaryLoader(const StudioBinaryLoader&) = delete;
    StudioBinaryLoader& operator=(const StudioBinaryLoader&) = delete;

    // Loads a file image of size bytes, which the caller keeps alive while the loader and its
    // nodes are used (plain bodies are read in place). False when the image is malformed; a
    // loader loads once: later calls change nothing and give the first result.
    bool loadBinaryBuffer(const unsigned char* image, size_t size);
    bool loadBinaryBuffer(const char* image, size_t size) {
        return loadBinaryBuffer(reinterpret_cast<const unsigned char*>(image), size);
    }

    // Null until a load succeeded.
    const stExpStudioNode* getRootNode() const { return _root; }
    const unsigned char* getHeader() const { return _header; }
    // Why the load failed ("" after success or before any load).
    const char* getError() const { return _error; }

    // Area access for the nodes (offsets were checked at load).
    const char* stringAt(uint32_t offset) const {
        return reinterpret_cast<const char*>(_body + _stringOffset + offset);
    }
    const unsigned char* objectDescriptor(int index) const {
        return _body + static_cast<size_t>(index) * kObjectSize;
    }
    // The first attribute descriptor of an object; attribute i is i x kAttributeSize further.
    const unsigned char* attributesOf(int objectIndex) const {
        return _body + _attributeOffset + readU32(objectDescriptor(objectIndex) + 8);
    }
    const unsigned char* attributeDescriptor(int objectIndex, int attributeIndex) const {
        return attributesOf(objectIndex) + static_cast<size_t>(attributeIndex) * kAttributeSize;
    }
    const stExpStudioNode* nodeAt(uint32_t offset) const {
        return reinterpret_cast<const stExpStudioNode*>(_body + _nodeOffset + offset);
    }

    // A little-endian 32-bit field.
    static uint32_t readU32(const unsigned char* bytes) {
        return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    }

    static constexpr size_t kObjectSize = 12;
    static constexpr size_t kAttributeSize = 8;
    static constexpr size_t kNodeSize = 16;

private:
    bool fail(const char* error);
    bool validate();

    bool _attempted = false;
    bool _loaded = false;
    const char* _error = "";
    const unsigned char* _header = nullptr;
    const unsigned char* _body = nullptr;
    std::vector<unsigned char> _ownBody;
    size_t _bodySize = 0;
    uint32_t _attributeOffset = 0;
    uint32_t _nodeOffset = 0;
    uint32_t _stringOffset = 0;
    // Strings at offsets up to this one end inside the string area.
    int64_t _lastStringEnd = -1;
    const stExpStudioNode* _root = nullptr;
};

namespace binarytype {
// 'N' + type number for the letters N to T; other letters read as null.
inline int fromLetter(unsigned char letter) {
    return letter >= 'N' && letter <= 'T' ? letter - 'N' : static_cast<int>(BinaryType::Null);
}
inline int fromByte(unsigned char byte) {
    return byte <= static_cast<int>(BinaryType::Number) ? byte : static_cast<int>(BinaryType::Null);
}
inline bool hasChildren(int type) {
    return type == static_cast<int>(BinaryType::Object) || type == static_cast<int>(BinaryType::Array);
}
} // namespace binarytype

inline int stExpStudioNode::getType(const StudioBinaryLoader* loader) const {
    int16_t o = objectIndex();
    int16_t a = attributeIndex();
    int type;
    if (o >= 0 && a >= 0) {
        type = binarytype::fromLetter(loader->attributeDescriptor(o, a)[0]);
    } else if (o >= 0) {
        return static_cast<int>(BinaryType::Object);
    } else if (a < 0) {
        return static_cast<int>(BinaryType::Array);
    } else {
        type = binarytype::fromByte(record[4]);
    }
    if (type == static_cast<int>(BinaryType::False) || type == static_cast<int>(BinaryType::True)) {
        const char* value = loader->stringAt(StudioBinaryLoader::readU32(record + 8));
        type = value[0] == '0' ? static_cast<int>(BinaryType::False) : static_cast<int>(BinaryType::True);
    }
    return type;
}

inline const char* stExpStudioNode::getName(const StudioBinaryLoader* loader) const {
    int16_t o = objectIndex();
    int16_t a = attributeIndex();
    if (o >= 0 && a >= 0)
        return loader->stringAt(StudioBinaryLoader::readU32(loader->attributeDescriptor(o, a) + 4));
    if (o >= 0) {
        const char* value = loader->stringAt(StudioBinaryLoader::readU32(record + 8));
        return value[0] != '\0'
                   ? value
                   : loader->stringAt(StudioBinaryLoader::readU32(loader->objectDescriptor(o) + 4));
    }
    if (a < 0) return loader->stringAt(StudioBinaryLoader::readU32(record + 8));
    return loader->stringAt(StudioBinaryLoader::readU32(record + 12));
}

inline const char* stExpStudioNode::getValue(const StudioBinaryLoader* loader) const {
    const char* value = loader->stringAt(StudioBinaryLoader::readU32(record + 8));
    if (value[0] == 'n' && std::strcmp(value, "null") == 0 &&
        getType(loader) == static_cast<int>(BinaryType::String))
        return "";
    return value;
}

inline int stExpStudioNode::getChildNum(const StudioBinaryLoader* loader) const {
    if (isLooseValue() || !binarytype::hasChildren(getType(loader))) return 0;
    return record[4];
}

inline const stExpStudioNode* stExpStudioNode::getChildArray(const StudioBinaryLoader* loader) const {
    if (getChildNum(loader) == 0) return nullptr;
    return loader->nodeAt(StudioBinaryLoader::readU32(record + 12));
}

} // namespace kite::studio
