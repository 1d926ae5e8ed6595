#include "document/StudioBinaryLoader.h"

#include <zlib.h>

namespace kite::studio {
namespace {

constexpr size_t kObjectSize = StudioBinaryLoader::kObjectSize;
constexpr size_t kAttributeSize = StudioBinaryLoader::kAttributeSize;
constexpr size_t kNodeSize = StudioBinaryLoader::kNodeSize;

// Children still to check: count records from first on, the last one next.
struct PendingRange {
    uint32_t first;
    uint32_t count;
};

// The checks of one node record, on copies of the loader's area bounds (so that they stay in
// registers). Each gives the error, or null.
class RecordCheck {
public:
    RecordCheck(const unsigned char* body, uint32_t attributeOffset, uint32_t nodeOffset,
                uint32_t stringOffset, int64_t lastStringEnd)
        : _body(body), _attributeOffset(attributeOffset), _nodeOffset(nodeOffset),
          _nodeAreaSize(stringOffset - nodeOffset), _lastStringEnd(lastStringEnd) {}

    // children is set to the record's child range when it has children.
    [[gnu::always_inline]] const char* node(uint32_t offset, PendingRange& children) {
        const auto& node = *reinterpret_cast<const stExpStudioNode*>(_body + _nodeOffset + offset);
        const unsigned char* record = node.record;
        const int16_t o = node.objectIndex();
        const int16_t a = node.attributeIndex();
        if (!text(record + 8)) return "value text outside the string area";
        int type;
        if (o >= 0) {
            if (const char* error = object(o)) return error;
            if (a >= 0) {
                if (a >= _attributeCount) return "attribute index outside the attributes";
                const unsigned char* attribute = _attributes + static_cast<size_t>(a) * kAttributeSize;
                if (!text(attribute + 4)) return "key name outside the string area";
                type = binarytype::fromLetter(attribute[0]);
            } else {
                type = static_cast<int>(BinaryType::Object);
            }
        } else if (a < 0) {
            type = static_cast<int>(BinaryType::Array);
        } else {
            return text(record + 12) ? nullptr : "element name outside the string area";
        }
        const int count = record[4];
        if (!binarytype::hasChildren(type) || count == 0) return nullptr;
        const uint64_t first = StudioBinaryLoader::readU32(record + 12);
        if (first + static_cast<uint64_t>(count) * kNodeSize > _nodeAreaSize)
            return "children outside the node area";
        children = {static_cast<uint32_t>(first), static_cast<uint32_t>(count)};
        return nullptr;
    }

private:
    bool text(const unsigned char* field) const {
        return static_cast<int64_t>(StudioBinaryLoader::readU32(field)) <= _lastStringEnd;
    }

    // An object index's descriptor, checked once for a run of records sharing it.
    [[gnu::always_inline]] const char* object(int16_t index) {
        if (index == _object) return nullptr;
        if ((static_cast<size_t>(index) + 1) * kObjectSize > _attributeOffset)
            return "object index outside the descriptors";
        const unsigned char* descriptor = _body + static_cast<size_t>(index) * kObjectSize;
        if (!text(descriptor + 4)) return "object name outside the string area";
        const uint64_t first =
            static_cast<uint64_t>(_attributeOffset) + StudioBinaryLoader::readU32(descriptor + 8);
        _object = index;
        _attributeCount =
            first > _nodeOffset ? 0 : static_cast<int64_t>((_nodeOffset - first) / kAttributeSize);
        _attributes = _attributeCount > 0 ? _body + first : nullptr;
        return nullptr;
    }

    const unsigned char* _body;
    uint32_t _attributeOffset;
    uint32_t _nodeOffset;
    uint32_t _nodeAreaSize;
    // Strings at offsets up to this one end inside the string area.
    int64_t _lastStringEnd;
    // The object descriptor checked last: attribute indices below the count lie inside the area.
    int _object = -1;
    const unsigned char* _attributes = nullptr;
    int64_t _attributeCount = 0;
};

} // namespace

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
    // One bit per byte offset: child ranges need not start at a multiple of the record size.
    std::vector<uint64_t> checked((_stringOffset - _nodeOffset + 63) / 64, 0);
    std::vector<PendingRange> pending{{0, 1}};
    RecordCheck check(_body, _attributeOffset, _nodeOffset, _stringOffset, _lastStringEnd);
    while (!pending.empty()) {
        PendingRange range = pending.back();
        pending.pop_back();
        // A record with children stops the walk over its range: they come before the rest.
        while (range.count > 0) {
            const uint32_t offset = range.first + --range.count * static_cast<uint32_t>(kNodeSize);
            uint64_t& word = checked[offset / 64];
            const uint64_t bit = uint64_t{1} << (offset % 64);
            if (word & bit) continue;
            word |= bit;
            PendingRange children{0, 0};
            if (const char* error = check.node(offset, children)) return fail(error);
            if (children.count == 0) continue;
            if (range.count > 0) pending.push_back(range);
            pending.push_back(children);
            break;
        }
    }
    _root = nodeAt(0);
    return true;
}

} // namespace kite::studio
