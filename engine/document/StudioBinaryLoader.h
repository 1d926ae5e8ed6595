#pragma once

#include <cstddef>
#include <cstdint>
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

    int16_t objectIndex() const;
    int16_t attributeIndex() const;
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
    const char* stringAt(uint32_t offset) const;
    const unsigned char* objectDescriptor(int index) const;
    const unsigned char* attributeDescriptor(int objectIndex, int attributeIndex) const;
    const stExpStudioNode* nodeAt(uint32_t offset) const;

private:
    bool fail(const char* error);
    bool validate();
    bool validString(uint32_t offset) const;
    bool validNode(const stExpStudioNode& node, std::vector<uint32_t>& pending);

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

} // namespace kite::studio
