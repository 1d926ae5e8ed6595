/*
 * Builds a node tree straight from the bytes of a binary document that opens with a string table
 * and goes on with nested node records. Walk::tree checks the header, then node() recurses, taking
 * a node's property records before its children from one forward-moving cursor. A holder record
 * fetches another document by name through the callback and walks it with a Walk of its own, which
 * shares the list of managers. A bad read, an unexpected type or an unsupported name in a record
 * gives null for the whole tree. After the walk, kbiTreeByHand attaches each manager to its
 * document's root.
 */
#include "floors/KbiHandWalk.h"

#include "2d/layers/Layer.h"
#include "2d/sprites/Sprite.h"
#include "base/Data.h"
#include "builder/KBAnimationManager.h"
#include "core/Node.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kite::bench {

namespace {

static_assert(std::endian::native == std::endian::little, "words are loaded as they lie");

// The value of each byte that holds a whole gamma code (at most three zeros), else 0.
constexpr std::array<uint8_t, 256> shortCodes() {
    std::array<uint8_t, 256> values{};
    for (unsigned byte = 1; byte < 256; ++byte) {
        const int zeros = std::countr_zero(byte);
        // A code takes 2 * zeros + 1 bits, so three zeros make 7 bits and four would need 9. Such
        // bytes keep the 0 that sends gamma() down its long path.
        if (zeros > 3) continue;
        unsigned value = 1;
        // Byte 6 is binary 110: one zero, the one, then a set bit, so the value goes from 1 to 3.
        for (int i = zeros + 1; i <= 2 * zeros; ++i) value = value << 1 | (byte >> i & 1);
        values[byte] = static_cast<uint8_t>(value);
    }
    return values;
}
constexpr std::array<uint8_t, 256> kShortCodes = shortCodes();

// The bytes of one document; a read past the end marks it bad and gives 0.
struct Bytes {
    const uint8_t* at;
    const uint8_t* end;
    bool bad = false;

    uint8_t byte() {
        if (at < end) return *at++;
        bad = true;
        return 0;
    }
    // z zero bits, a one, then z bits most significant first; bits run from the low bit of each
    // byte and the code ends on a byte boundary. Codes of up to 31 zeros.
    uint64_t gamma() {
        if (at < end && kShortCodes[*at] != 0) return kShortCodes[*at++];
        const size_t left = static_cast<size_t>(end - at);
        uint64_t word = 0;
        if (left >= 8) {
            std::memcpy(&word, at, 8);
        } else {
            // Near the end the missing high bytes stay zero. With nothing left the word is 0,
            // whose 64 trailing zeros fail the check below.
            std::memcpy(&word, at, left);
        }
        const int zeros = std::countr_zero(word);
        const int bits = 2 * zeros + 1;
        // 31 zeros make 63 bits, the longest code that fits the word. The second test refuses a
        // code that would run past the last byte.
        if (zeros > 31 || static_cast<size_t>(bits) > 8 * left) {
            bad = true;
            return 0;
        }
        at += (bits + 7) / 8;
        const uint32_t tail = static_cast<uint32_t>(word >> (zeros + 1)) & ((1u << zeros) - 1);
        // The tail was taken low bit first, so it is reversed to the top of 32 bits and shifted
        // down to its own width. Bytes 0x90 0x00 have 4 zeros and a tail of 4, which reverses to
        // 2, giving 16 + 2 = 18.
        return uint64_t{1} << zeros | (uint64_t{reversed(tail)} << zeros) >> 32;
    }
    // Codes start at 1, so 0 is stored as 1. A failed read wraps to 0xFFFFFFFF, which no valid
    // code gives, so range checks and comparisons with 0 refuse it too.
    uint32_t uint() { return static_cast<uint32_t>(gamma() - 1); }
    // The low bit holds the sign: 1 is 0, 2 is -1, 3 is 1, 4 is -2 and 5 is 2.
    int32_t sint() {
        const uint64_t coded = gamma();
        const int64_t half = static_cast<int64_t>(coded / 2);
        return static_cast<int32_t>(coded & 1 ? half : -half);
    }
    // A type byte: 0, 1, -1 and 0.5, 4 a whole number as an sint, else four little-endian bytes.
    float real() {
        static constexpr float kConstants[4] = {0.0f, 1.0f, -1.0f, 0.5f};
        const uint8_t type = byte();
        if (type < 4) return kConstants[type];
        if (type == 4) return static_cast<float>(sint());
        float value = 0;
        if (end - at < 4) {
            bad = true;
            return 0;
        }
        std::memcpy(&value, at, sizeof value);
        at += 4;
        return value;
    }

    // Reverses all 32 bits by swapping neighbours, then pairs, then half bytes, and at last the
    // byte order.
    static uint32_t reversed(uint32_t v) {
        v = (v >> 1 & 0x55555555u) | (v & 0x55555555u) << 1;
        v = (v >> 2 & 0x33333333u) | (v & 0x33333333u) << 2;
        v = (v >> 4 & 0x0F0F0F0Fu) | (v & 0x0F0F0F0Fu) << 4;
        return __builtin_bswap32(v);
    }
};

// What a string-table entry names.
enum class Name : uint8_t {
    Other,
    PlainNode,
    ColourLayer,
    Sprite,
    Holder,
    Position,
    ContentSize,
    AnchorPoint,
    Scale,
    Rotation,
    Tag,
    Visible,
    Colour,
    Opacity,
    File,
};

// Runs once for each string-table entry, so that records compare enum values and not text. Case
// matters: KBFile is a node kind, kbFile a property.
Name named(std::string_view text) {
    static constexpr std::pair<std::string_view, Name> kNames[] = {
        {"CCNode", Name::PlainNode},        {"CCLayerColor", Name::ColourLayer},
        {"CCSprite", Name::Sprite},         {"KBFile", Name::Holder},
        {"position", Name::Position},       {"contentSize", Name::ContentSize},
        {"anchorPoint", Name::AnchorPoint}, {"scale", Name::Scale},
        {"rotation", Name::Rotation},       {"tag", Name::Tag},
        {"visible", Name::Visible},         {"color", Name::Colour},
        {"opacity", Name::Opacity},         {"kbFile", Name::File},
    };
    for (const auto& [known, name] : kNames) {
        if (known == text) return name;
    }
    return Name::Other;
}

struct Entry {
    // Points into the document's bytes, which must outlive the Walk.
    std::string_view text;
    Name name;
};

// One property record's values.
struct Record {
    Name name = Name::Other;
    bool applies = false;
    float x = 0, y = 0;
    int32_t integer = 0;
    uint8_t rgb[3] = {};
};

// Where an embedded document's root goes: its holder's properties.
struct Placement {
    Node* root = nullptr;
    Vec2 position;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    int tag = Node::INVALID_TAG;
};

// Each document's root and its animation manager (held).
using DocumentManagers = std::vector<std::pair<Node*, builder::KBAnimationManager*>>;

class Walk {
public:
    Walk(const Data& document, const KbiDocumentBytes& embedded, DocumentManagers& managers)
        : _in{document.getBytes(), document.getBytes() + document.getSize()}, _embedded(embedded),
          _managers(managers) {}

    // A document has its manager, which plays on its root.
    Node* tree() {
        if (!header()) return nullptr;
        auto* manager = new builder::KBAnimationManager();
        // Listed before the walk, so that the caller can release the manager even if the walk
        // fails, and so that a document comes before those it embeds.
        _managers.emplace_back(nullptr, manager);
        // An index, because the walks of embedded documents add to the vector and may move its
        // elements.
        const size_t entry = _managers.size() - 1;
        Node* root = node();
        if (_in.bad || root == nullptr) return nullptr;
        manager->setRootNode(root);
        _managers[entry].first = root;
        return root;
    }

private:
    bool header() {
        if (_in.end - _in.at < 4 || std::memcmp(_in.at, "ibcc", 4) != 0) return false;
        _in.at += 4;
        if (_in.uint() != 5 || _in.byte() != 0) return false;
        const uint32_t count = _in.uint();
        // Each entry has its two length bytes.
        if (_in.bad || count > static_cast<size_t>(_in.end - _in.at) / 2) return false;
        // The check above bounds this, so a corrupt count cannot ask for a huge reservation.
        _strings.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t length = size_t{_in.byte()} << 8 | _in.byte();
            if (_in.bad || static_cast<size_t>(_in.end - _in.at) < length) return false;
            std::string_view text(reinterpret_cast<const char*>(_in.at), length);
            _in.at += length;
            _strings.push_back({text, named(text)});
        }
        // No sequences, then the auto-play sequence id.
        if (_in.uint() != 0) return false;
        _in.sint();
        return !_in.bad;
    }

    // A node record with its children.
    Node* node() {
        const uint32_t kind = _in.uint();
        const uint32_t assignment = _in.uint();
        const uint32_t sequences = _in.uint();
        const uint32_t regular = _in.uint();
        const uint32_t extra = _in.uint();
        if (_in.bad || kind >= _strings.size() || assignment != 0 || sequences != 0 || extra != 0)
            return nullptr;
        Node* node = nullptr;
        switch (_strings[kind].name) {
        case Name::PlainNode:
            node = Node::create();
            break;
        case Name::ColourLayer:
            node = LayerColor::create();
            break;
        case Name::Sprite:
            node = Sprite::create();
            break;
        case Name::Holder:
            node = placed(regular);
            break;
        default:
            return nullptr;
        }
        if (node == nullptr) return nullptr;
        if (_strings[kind].name != Name::Holder) {
            const bool coloured = _strings[kind].name != Name::PlainNode;
            // The cursor in a local, kept out of memory across the setters.
            Bytes in = _in;
            Record value;
            for (uint32_t i = 0; i < regular; ++i) {
                if (!record(in, value) || !set(node, value, coloured)) return nullptr;
            }
            // Must be stored back before the child count is read. The early return above skips it,
            // but a null result ends the whole walk, so the cursor no longer matters there.
            _in = in;
        }
        const uint32_t children = _in.uint();
        // A count that failed to read comes back as 0xFFFFFFFF, and the test of `bad` keeps the
        // loop from starting on it.
        for (uint32_t i = 0; i < children && !_in.bad; ++i) {
            // The local variable hides the method of the same name, hence this->.
            Node* child = this->node();
            if (child == nullptr) return nullptr;
            node->addChild(child);
        }
        return _in.bad ? nullptr : node;
    }

    // An embedded document's root, placed by its holder's records.
    Node* placed(uint32_t regular) {
        Placement placement;
        Record value;
        for (uint32_t i = 0; i < regular; ++i) {
            if (!record(_in, value) || !place(placement, value)) return nullptr;
        }
        Node* root = placement.root;
        if (root == nullptr) return nullptr;
        // The values are gathered first and set afterwards, so the file record may come anywhere
        // among them. Properties the holder does not name are set to the defaults of Placement,
        // over what the embedded document gave its root.
        root->setPosition(placement.position);
        root->setRotation(placement.rotation);
        root->setScaleX(placement.scaleX);
        root->setScaleY(placement.scaleY);
        root->setTag(placement.tag);
        root->setVisible(true);
        return root;
    }

    bool place(Placement& placement, const Record& value) {
        if (!value.applies) return true;
        switch (value.name) {
        case Name::File: {
            // record() has already checked the index. `bytes` keeps the data alive while the
            // nested Walk's string views point into it.
            std::shared_ptr<Data> bytes = _embedded(std::string(_strings[value.integer].text) + ".kbi");
            placement.root = bytes ? Walk(*bytes, _embedded, _managers).tree() : nullptr;
            return placement.root != nullptr;
        }
        case Name::Position:
            placement.position = Vec2(value.x, value.y);
            return true;
        case Name::Scale:
            placement.scaleX = value.x;
            placement.scaleY = value.y;
            return true;
        case Name::Rotation:
            placement.rotation = value.x;
            return true;
        case Name::Tag:
            placement.tag = value.integer;
            return true;
        // Accepted but not used: the embedded root keeps its own size and anchor, and placed()
        // shows it whatever its visibility was.
        case Name::ContentSize:
        case Name::AnchorPoint:
        case Name::Visible:
            return true;
        default:
            return false;
        }
    }

    static bool set(Node* node, const Record& value, bool coloured) {
        if (!value.applies) return true;
        switch (value.name) {
        case Name::Position:
            node->setPosition(Vec2(value.x, value.y));
            return true;
        case Name::ContentSize:
            node->setContentSize(Size(value.x, value.y));
            return true;
        case Name::AnchorPoint:
            node->setAnchorPoint(Vec2(value.x, value.y));
            return true;
        case Name::Scale:
            node->setScaleX(value.x);
            node->setScaleY(value.y);
            return true;
        case Name::Rotation:
            node->setRotation(value.x);
            return true;
        case Name::Tag:
            node->setTag(value.integer);
            return true;
        case Name::Visible:
            node->setVisible(value.integer != 0);
            return true;
        case Name::Colour:
            node->setColor(Color3B(value.rgb[0], value.rgb[1], value.rgb[2]));
            // A colour on a plain node makes the load fail, as only colour layers and sprites may
            // carry one. Opacity follows the same rule.
            return coloured;
        case Name::Opacity:
            node->setOpacity(static_cast<uint8_t>(value.integer));
            return coloured;
        default:
            return false;
        }
    }

    // A property record: type, name and platform, then the value its type codes.
    bool record(Bytes& in, Record& value) const {
        const uint32_t type = in.uint();
        const uint32_t index = in.uint();
        const uint8_t platform = in.byte();
        if (in.bad || index >= _strings.size()) return false;
        value.name = _strings[index].name;
        // A record for another platform value is still read in full, so that the cursor reaches
        // the next one; set() and place() then pass over it.
        value.applies = platform <= 1;
        // The type each name is coded with; positions, sizes and scales as they are.
        switch (value.name) {
        case Name::Position:
        case Name::ContentSize:
        case Name::Scale:
            if (type != (value.name == Name::Position ? 0u : value.name == Name::ContentSize ? 1u : 4u))
                return false;
            value.x = in.real();
            value.y = in.real();
            // The code after the two numbers must be 0, as the walk does no conversion of the
            // values.
            return in.uint() == 0 && !in.bad;
        case Name::AnchorPoint:
            value.x = in.real();
            value.y = in.real();
            return type == 2 && !in.bad;
        case Name::Rotation:
            value.x = in.real();
            return type == 5 && !in.bad;
        case Name::Tag:
            value.integer = in.sint();
            return type == 6 && !in.bad;
        case Name::Visible:
            value.integer = in.byte();
            return type == 9 && !in.bad;
        case Name::Colour:
            for (uint8_t& channel : value.rgb) channel = in.byte();
            return type == 13 && !in.bad;
        case Name::Opacity:
            value.integer = in.byte();
            return type == 12 && !in.bad;
        case Name::File:
            value.integer = static_cast<int32_t>(in.uint());
            return type == 23 && !in.bad && static_cast<uint32_t>(value.integer) < _strings.size();
        default:
            return false;
        }
    }

    Bytes _in;
    const KbiDocumentBytes& _embedded;
    DocumentManagers& _managers;
    std::vector<Entry> _strings;
};

// What the load leaves in user objects is cleared, a node before its children.
void clearUserObjects(Node* node) {
    if (node->getUserObject()) node->setUserObject(nullptr);
    for (Node* child : node->getChildren()) clearUserObjects(child);
}

} // namespace

Node* kbiTreeByHand(const Data& document, const KbiDocumentBytes& embedded) {
    if (document.getBytes() == nullptr) return nullptr;
    DocumentManagers managers;
    Node* root = Walk(document, embedded, managers).tree();
    // Must come before the managers are attached, or it would clear them as well.
    if (root) clearUserObjects(root);
    for (auto& [documentRoot, manager] : managers) {
        if (root && documentRoot) documentRoot->setUserObject(manager);
        // Gives up the reference held since tree() made the manager, whether or not the load
        // succeeded.
        manager->release();
    }
    return root;
}

} // namespace kite::bench
