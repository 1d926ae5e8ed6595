#include "document/StudioBinaryLoader.h"

#include <zlib.h>

namespace kite::studio {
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
    // overlap or point back at an ancestor; of the pending children the last comes first.
    std::vector<uint64_t> checked((_stringOffset - _nodeOffset + 63) / 64, 0);
    std::vector<PendingRange> pending{{0, 1}};
    CheckedObject object;
    while (!pending.empty()) {
        PendingRange& top = pending.back();
        const uint32_t offset = top.first + --top.count * static_cast<uint32_t>(kNodeSize);
        if (top.count == 0) pending.pop_back();
        uint64_t& word = checked[offset / 64];
        const uint64_t bit = uint64_t{1} << (offset % 64);
        if (word & bit) continue;
        word |= bit;
        if (!validNode(*nodeAt(offset), object, pending)) return false;
    }
    _root = nodeAt(0);
    return true;
}

// The descriptor of a record's object index, checked once for a run of records sharing it.
[[gnu::always_inline]] inline bool StudioBinaryLoader::validObject(int16_t index, CheckedObject& object) {
    if (index == object.index) return true;
    if ((static_cast<size_t>(index) + 1) * kObjectSize > _attributeOffset)
        return fail("object index outside the descriptors");
    const unsigned char* descriptor = objectDescriptor(index);
    if (!validString(readU32(descriptor + 4))) return fail("object name outside the string area");
    const uint64_t first = static_cast<uint64_t>(_attributeOffset) + readU32(descriptor + 8);
    object.index = index;
    object.attributeCount =
        first > _nodeOffset ? 0 : static_cast<int64_t>((_nodeOffset - first) / kAttributeSize);
    object.attributes = object.attributeCount > 0 ? _body + first : nullptr;
    return true;
}

// Inline into validate, its one caller: a call per record costs as much as its checks.
[[gnu::always_inline]] inline bool StudioBinaryLoader::validNode(const stExpStudioNode& node,
                                                                 CheckedObject& object,
                                                                 std::vector<PendingRange>& pending) {
    int16_t o = node.objectIndex();
    int16_t a = node.attributeIndex();
    if (!validString(readU32(node.record + 8))) return fail("value text outside the string area");
    int type;
    if (o >= 0) {
        if (!validObject(o, object)) return false;
        if (a >= 0) {
            if (a >= object.attributeCount) return fail("attribute index outside the attributes");
            const unsigned char* attribute = object.attributes + static_cast<size_t>(a) * kAttributeSize;
            if (!validString(readU32(attribute + 4))) return fail("key name outside the string area");
            type = binarytype::fromLetter(attribute[0]);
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
    if (!binarytype::hasChildren(type) || count == 0) return true;
    uint64_t first = readU32(node.record + 12);
    uint64_t end = first + static_cast<uint64_t>(count) * kNodeSize;
    if (end > _stringOffset - _nodeOffset) return fail("children outside the node area");
    pending.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(count)});
    return true;
}

} // namespace kite::studio
