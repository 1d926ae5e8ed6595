#include "document/StudioBinaryLoader.h"

#include <zlib.h>

#include <cstring>

namespace kite::studio {
namespace {

uint32_t readU32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

int16_t readI16(const unsigned char* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

constexpr size_t kObjectSize = 12;
constexpr size_t kAttributeSize = 8;
constexpr size_t kNodeSize = 16;

// 'N' + type number for the letters N to T; other letters read as null.
int typeFromLetter(unsigned char letter) {
    return letter >= 'N' && letter <= 'T' ? letter - 'N' : static_cast<int>(BinaryType::Null);
}

int typeFromByte(unsigned char byte) {
    return byte <= static_cast<int>(BinaryType::Number) ? byte : static_cast<int>(BinaryType::Null);
}

bool hasChildren(int type) {
    return type == static_cast<int>(BinaryType::Object) || type == static_cast<int>(BinaryType::Array);
}

} // namespace

int16_t stExpStudioNode::objectIndex() const {
    return readI16(record);
}
int16_t stExpStudioNode::attributeIndex() const {
    return readI16(record + 2);
}

int stExpStudioNode::getType(const StudioBinaryLoader* loader) const {
    int16_t o = objectIndex();
    int16_t a = attributeIndex();
    int type;
    if (o >= 0 && a >= 0) {
        type = typeFromLetter(loader->attributeDescriptor(o, a)[0]);
    } else if (o >= 0) {
        return static_cast<int>(BinaryType::Object);
    } else if (a < 0) {
        return static_cast<int>(BinaryType::Array);
    } else {
        type = typeFromByte(record[4]);
    }
    if (type == static_cast<int>(BinaryType::False) || type == static_cast<int>(BinaryType::True)) {
        const char* value = loader->stringAt(readU32(record + 8));
        type = value[0] == '0' ? static_cast<int>(BinaryType::False) : static_cast<int>(BinaryType::True);
    }
    return type;
}

const char* stExpStudioNode::getName(const StudioBinaryLoader* loader) const {
    int16_t o = objectIndex();
    int16_t a = attributeIndex();
    if (o >= 0 && a >= 0) return loader->stringAt(readU32(loader->attributeDescriptor(o, a) + 4));
    if (o >= 0) {
        const char* value = loader->stringAt(readU32(record + 8));
        return value[0] != '\0' ? value : loader->stringAt(readU32(loader->objectDescriptor(o) + 4));
    }
    if (a < 0) return loader->stringAt(readU32(record + 8));
    return loader->stringAt(readU32(record + 12));
}

const char* stExpStudioNode::getValue(const StudioBinaryLoader* loader) const {
    const char* value = loader->stringAt(readU32(record + 8));
    if (std::strcmp(value, "null") == 0 && getType(loader) == static_cast<int>(BinaryType::String)) return "";
    return value;
}

int stExpStudioNode::getChildNum(const StudioBinaryLoader* loader) const {
    if (isLooseValue() || !hasChildren(getType(loader))) return 0;
    return record[4];
}

const stExpStudioNode* stExpStudioNode::getChildArray(const StudioBinaryLoader* loader) const {
    if (getChildNum(loader) == 0) return nullptr;
    return loader->nodeAt(readU32(record + 12));
}

const char* StudioBinaryLoader::stringAt(uint32_t offset) const {
    return reinterpret_cast<const char*>(_body + _stringOffset + offset);
}

const unsigned char* StudioBinaryLoader::objectDescriptor(int index) const {
    return _body + static_cast<size_t>(index) * kObjectSize;
}

const unsigned char* StudioBinaryLoader::attributeDescriptor(int objectIndex, int attributeIndex) const {
    uint32_t list = readU32(objectDescriptor(objectIndex) + 8);
    return _body + _attributeOffset + list + static_cast<size_t>(attributeIndex) * kAttributeSize;
}

const stExpStudioNode* StudioBinaryLoader::nodeAt(uint32_t offset) const {
    return reinterpret_cast<const stExpStudioNode*>(_body + _nodeOffset + offset);
}

bool StudioBinaryLoader::fail(const char* error) {
    _error = error;
    _body = nullptr;
    _root = nullptr;
    _ownBody.clear();
    _ownBody.shrink_to_fit();
    return false;
}

bool StudioBinaryLoader::loadBinaryBuffer(const unsigned char* image, size_t size) {
    if (_attempted) return _loaded;
    _attempted = true;
    if (image == nullptr || size < kHeaderSize) return fail("shorter than its header");
    _header = image;
    uint32_t bodySize = readU32(image + 64);
    uint32_t compressedSize = readU32(image + 68);
    _attributeOffset = readU32(image + 76);
    _nodeOffset = readU32(image + 80);
    _stringOffset = readU32(image + 84);
    if (bodySize > kMaxBodySize) return fail("body larger than 64 MiB");
    if (compressedSize == 0) {
        if (bodySize > size - kHeaderSize) return fail("body runs past the end of the file");
        _body = image + kHeaderSize;
    } else {
        if (compressedSize > size - kHeaderSize) return fail("compressed body runs past the end of the file");
        if (bodySize > kMaxInflateRatio * compressedSize)
            return fail("body size too large for its compressed size");
        _ownBody.resize(bodySize);
        uLongf inflated = bodySize;
        int status = uncompress(_ownBody.data(), &inflated, image + kHeaderSize, compressedSize);
        if (status != Z_OK) return fail("compressed body does not inflate");
        if (inflated != bodySize) return fail("inflated body has the wrong size");
        _body = _ownBody.data();
    }
    _bodySize = bodySize;
    if (!validate()) return false;
    _loaded = true;
    return true;
}

bool StudioBinaryLoader::validString(uint32_t offset) const {
    return static_cast<int64_t>(offset) <= _lastStringEnd;
}

bool StudioBinaryLoader::validate() {
    if (!(_attributeOffset <= _nodeOffset && _nodeOffset <= _stringOffset && _stringOffset <= _bodySize))
        return fail("areas out of order or outside the body");
    if (_stringOffset - _nodeOffset < kNodeSize) return fail("no root node");
    _lastStringEnd = -1;
    for (size_t i = _bodySize; i > _stringOffset; --i) {
        if (_body[i - 1] == '\0') {
            _lastStringEnd = static_cast<int64_t>(i - 1 - _stringOffset);
            break;
        }
    }
    // Each node record reachable from the root is checked once, even when child ranges
    // overlap or point back at an ancestor.
    std::vector<bool> checked(_stringOffset - _nodeOffset, false);
    std::vector<uint32_t> pending{0};
    while (!pending.empty()) {
        uint32_t offset = pending.back();
        pending.pop_back();
        if (checked[offset]) continue;
        checked[offset] = true;
        if (!validNode(*nodeAt(offset), pending)) return false;
    }
    _root = nodeAt(0);
    return true;
}

bool StudioBinaryLoader::validNode(const stExpStudioNode& node, std::vector<uint32_t>& pending) {
    int16_t o = node.objectIndex();
    int16_t a = node.attributeIndex();
    if (!validString(readU32(node.record + 8))) return fail("value text outside the string area");
    int type;
    if (o >= 0) {
        if ((static_cast<size_t>(o) + 1) * kObjectSize > _attributeOffset)
            return fail("object index outside the descriptors");
        const unsigned char* descriptor = objectDescriptor(o);
        if (!validString(readU32(descriptor + 4))) return fail("object name outside the string area");
        if (a >= 0) {
            uint64_t end = static_cast<uint64_t>(_attributeOffset) + readU32(descriptor + 8) +
                           (static_cast<uint64_t>(a) + 1) * kAttributeSize;
            if (end > _nodeOffset) return fail("attribute index outside the attributes");
            const unsigned char* attribute = attributeDescriptor(o, a);
            if (!validString(readU32(attribute + 4))) return fail("key name outside the string area");
            type = typeFromLetter(attribute[0]);
        } else {
            type = static_cast<int>(BinaryType::Object);
        }
    } else if (a < 0) {
        type = static_cast<int>(BinaryType::Array);
    } else {
        if (!validString(readU32(node.record + 12))) return fail("element name outside the string area");
        return true;
    }
    int count = node.record[4];
    if (!hasChildren(type) || count == 0) return true;
    uint64_t first = readU32(node.record + 12);
    uint64_t end = first + static_cast<uint64_t>(count) * kNodeSize;
    if (end > _stringOffset - _nodeOffset) return fail("children outside the node area");
    for (int i = 0; i < count; ++i)
        pending.push_back(static_cast<uint32_t>(first + static_cast<uint64_t>(i) * kNodeSize));
    return true;
}

} // namespace kite::studio
