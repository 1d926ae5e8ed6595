/*
 * Turns a KbiDocument built in memory into its byte form. KbiDocument::bytes() walks the sequences
 * and nodes into one KbiBits while a KbiStrings collects the texts they name, then writes the
 * header and string table to a second KbiBits and appends the first. The records hold indexes
 * instead of text, so the table is complete only after the walk. KbiBits ends every value on a
 * whole byte, which lets the two streams be joined.
 */
#include "kit/KbiWriter.h"

#include "base/Data.h"

#include <cmath>
#include <cstring>

namespace kite::test {

// Fills each byte from its lowest bit up. Position 0 means that no byte is open, so the next bit
// starts a new zero byte and only ones need setting. The bits 0, 0, 1 give 0x04.
void KbiBits::bit(bool value) {
    if (_bit == 0) _bytes.push_back(0);
    if (value) _bytes.back() |= static_cast<uint8_t>(1u << _bit);
    _bit = (_bit + 1) % 8;
}

void KbiBits::align() {
    _bit = 0;
}

void KbiBits::byte(uint8_t value) {
    align();
    _bytes.push_back(value);
}

// Writes one zero for each bit below the top one, then the top bit, then those lower bits from
// high to low. For 5, binary 101, that is 0, 0, 1, 0, 1, packed as 0x14. The value must be at
// least 1. The bit writer comes in as a member pointer because bit() is private and this function
// cannot name it.
static void writeGamma(KbiBits& out, uint64_t coded, void (KbiBits::*bit)(bool)) {
    int zeros = 0;
    while ((coded >> (zeros + 1)) != 0) ++zeros;
    for (int i = 0; i < zeros; ++i) (out.*bit)(false);
    (out.*bit)(true);
    for (int i = zeros - 1; i >= 0; --i) (out.*bit)(((coded >> i) & 1) != 0);
}

// Codes value + 1, since the gamma form has no pattern for 0: 0 becomes the byte 0x01 and 4
// becomes 0x14. The sum is made in 64 bits so that 0xFFFFFFFF does not wrap.
void KbiBits::uint(uint32_t value) {
    align();
    writeGamma(*this, static_cast<uint64_t>(value) + 1, &KbiBits::bit);
    align();
}

// Folds the sign into the lowest bit: 1, -1, 2 and -2 are coded as 3, 2, 5 and 4. Widening before
// the negation keeps the lowest int32_t from overflowing.
void KbiBits::sint(int32_t value) {
    align();
    uint64_t coded = value > 0 ? 2 * static_cast<uint64_t>(value) + 1
                               : 2 * static_cast<uint64_t>(-static_cast<int64_t>(value));
    // Zero leaves the negative branch as 0, which gamma cannot express. 1 is free for it, as other
    // values code to 2 or more.
    if (value == 0) coded = 1;
    writeGamma(*this, coded, &KbiBits::bit);
    align();
}

// The special values must be tested before the whole-number form, which would otherwise take 1 and
// -1 in more bytes. 3 becomes 0x04 0x1C, and 0.25 falls through to the raw form.
void KbiBits::floatValue(float value) {
    if (value == 0.0f && !std::signbit(value)) return byte(0);
    if (value == 1.0f) return byte(1);
    if (value == -1.0f) return byte(2);
    if (value == 0.5f) return byte(3);
    // The bound keeps the cast inside int32_t. Infinity fails it and NaN fails the equality, so
    // both are written raw.
    if (std::nearbyint(value) == value && std::fabs(value) < 1e9f) {
        byte(4);
        return sint(static_cast<int32_t>(value));
    }
    floatRaw(value);
}

void KbiBits::floatRaw(float value, uint8_t typeByte) {
    byte(typeByte);
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    word32(word);
}

void KbiBits::word32(uint32_t value) {
    for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(value >> (8 * i)));
}

// The length counts bytes, not characters, and its two bytes express at most 65535. A text of 300
// bytes starts with 01 2C.
void KbiBits::utf8(const std::string& text) {
    byte(static_cast<uint8_t>(text.size() >> 8));
    byte(static_cast<uint8_t>(text.size() & 0xff));
    for (char c : text) byte(static_cast<uint8_t>(c));
}

void KbiBits::raw(const std::vector<uint8_t>& bytes) {
    align();
    _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
}

// An index is the text's position in _strings, which only grows at its end, so indexes already
// written stay valid. The map serves the lookup and must gain the same entry.
uint32_t KbiStrings::index(const std::string& text) {
    auto found = _indexes.find(text);
    if (found != _indexes.end()) return found->second;
    uint32_t index = static_cast<uint32_t>(_strings.size());
    _strings.push_back(text);
    _indexes.emplace(text, index);
    return index;
}

// Writes neither the kinds nor a field count, so the number, order and kinds of the fields must
// match what a reader expects for the property type.
void writeKbiFields(KbiBits& out, KbiStrings& strings, const std::vector<KbiField>& fields) {
    for (const KbiField& field : fields) {
        switch (field.kind) {
        case KbiField::Kind::Uint:
            out.uint(static_cast<uint32_t>(field.integer));
            break;
        case KbiField::Kind::Sint:
            out.sint(static_cast<int32_t>(field.integer));
            break;
        case KbiField::Kind::Float:
            out.floatValue(field.number);
            break;
        case KbiField::Kind::FloatRaw:
            out.floatRaw(field.number);
            break;
        case KbiField::Kind::Byte:
            out.byte(static_cast<uint8_t>(field.integer));
            break;
        case KbiField::Kind::Bool:
            out.boolean(field.integer != 0);
            break;
        case KbiField::Kind::String:
            out.uint(strings.index(field.text));
            break;
        case KbiField::Kind::Raw:
            out.raw(field.raw);
            break;
        }
    }
}

namespace kbi {
using F = KbiField;
static KbiProperty make(int type, const std::string& name, std::vector<KbiField> value) {
    return KbiProperty{type, name, 0, std::move(value)};
}
KbiProperty position(const std::string& n, float x, float y, int t) {
    return make(0, n, {F::f(x), F::f(y), F::u(static_cast<uint32_t>(t))});
}
KbiProperty size(const std::string& n, float w, float h, int t) {
    return make(1, n, {F::f(w), F::f(h), F::u(static_cast<uint32_t>(t))});
}
KbiProperty point(const std::string& n, float x, float y) {
    return make(2, n, {F::f(x), F::f(y)});
}
KbiProperty pointLock(const std::string& n, float x, float y) {
    return make(3, n, {F::f(x), F::f(y)});
}
KbiProperty scaleLock(const std::string& n, float x, float y, int t) {
    return make(4, n, {F::f(x), F::f(y), F::u(static_cast<uint32_t>(t))});
}
KbiProperty degrees(const std::string& n, float v) {
    return make(5, n, {F::f(v)});
}
KbiProperty integer(const std::string& n, int v) {
    return make(6, n, {F::s(v)});
}
KbiProperty floatValue(const std::string& n, float v) {
    return make(7, n, {F::f(v)});
}
KbiProperty floatVar(const std::string& n, float v, float var) {
    return make(8, n, {F::f(v), F::f(var)});
}
KbiProperty check(const std::string& n, bool v) {
    return make(9, n, {F::flag(v)});
}
KbiProperty spriteFrame(const std::string& n, const std::string& sheet, const std::string& file) {
    return make(10, n, {F::str(sheet), F::str(file)});
}
KbiProperty texture(const std::string& n, const std::string& file) {
    return make(11, n, {F::str(file)});
}
KbiProperty byteValue(const std::string& n, uint8_t v) {
    return make(12, n, {F::b(v)});
}
KbiProperty color3(const std::string& n, uint8_t r, uint8_t g, uint8_t b) {
    return make(13, n, {F::b(r), F::b(g), F::b(b)});
}
// Takes as many floats as the list holds. No count is checked or written, so the caller must pass
// the right number.
KbiProperty color4FVar(const std::string& n, std::initializer_list<float> eight) {
    std::vector<KbiField> fields;
    for (float v : eight) fields.push_back(F::f(v));
    return make(14, n, std::move(fields));
}
KbiProperty flip(const std::string& n, bool x, bool y) {
    return make(15, n, {F::flag(x), F::flag(y)});
}
KbiProperty blendFunc(const std::string& n, uint32_t src, uint32_t dst) {
    return make(16, n, {F::u(src), F::u(dst)});
}
KbiProperty fntFile(const std::string& n, const std::string& file) {
    return make(17, n, {F::str(file)});
}
KbiProperty text(const std::string& n, const std::string& v) {
    return make(18, n, {F::str(v)});
}
KbiProperty fontTTF(const std::string& n, const std::string& v) {
    return make(19, n, {F::str(v)});
}
KbiProperty integerLabeled(const std::string& n, int v) {
    return make(20, n, {F::s(v)});
}
KbiProperty block(const std::string& n, const std::string& selector, int targetType) {
    return make(21, n, {F::str(selector), F::u(static_cast<uint32_t>(targetType))});
}
KbiProperty animation(const std::string& n, const std::string& file, const std::string& animationName) {
    return make(22, n, {F::str(file), F::str(animationName)});
}
KbiProperty kbFile(const std::string& n, const std::string& file) {
    return make(23, n, {F::str(file)});
}
KbiProperty string(const std::string& n, const std::string& v) {
    return make(24, n, {F::str(v)});
}
KbiProperty blockControl(const std::string& n, const std::string& selector, int targetType, int events) {
    return make(
        25, n,
        {F::str(selector), F::u(static_cast<uint32_t>(targetType)), F::u(static_cast<uint32_t>(events))});
}
KbiProperty floatScale(const std::string& n, float v, int t) {
    return make(26, n, {F::f(v), F::u(static_cast<uint32_t>(t))});
}
KbiProperty floatXY(const std::string& n, float x, float y) {
    return make(27, n, {F::f(x), F::f(y)});
}
} // namespace kbi

namespace {

// The value has no length in front, so a reader finds the next record only by knowing this type's
// layout.
void writeProperty(KbiBits& out, KbiStrings& strings, const KbiProperty& property) {
    out.uint(static_cast<uint32_t>(property.type));
    out.uint(strings.index(property.name));
    out.byte(property.platform);
    writeKbiFields(out, strings, property.value);
}

// Writes a node before its children, depth first, so each subtree is one unbroken run of bytes.
void writeNode(KbiBits& out, KbiStrings& strings, const KbiNode& node, bool jsControlled) {
    out.uint(strings.index(node.className));
    // The flag holds for the whole tree: with it set, a node without a controller still writes an
    // index, for the empty text.
    if (jsControlled) out.uint(strings.index(node.jsController));
    out.uint(static_cast<uint32_t>(node.assignmentType));
    if (node.assignmentType != 0) out.uint(strings.index(node.memberName));
    out.uint(static_cast<uint32_t>(node.animated.size()));
    for (const KbiAnimatedSequence& sequence : node.animated) {
        out.uint(static_cast<uint32_t>(sequence.sequenceId));
        out.uint(static_cast<uint32_t>(sequence.properties.size()));
        for (const KbiAnimatedProperty& property : sequence.properties) {
            out.uint(strings.index(property.name));
            out.uint(static_cast<uint32_t>(property.type));
            out.uint(static_cast<uint32_t>(property.keyframes.size()));
            for (const KbiKeyframe& keyframe : property.keyframes) {
                out.floatValue(keyframe.time);
                out.uint(static_cast<uint32_t>(keyframe.easing));
                // Other easing types carry no option, and writing one would shift the value that
                // follows.
                if (keyframe.easing >= 2 && keyframe.easing <= 7) out.floatValue(keyframe.easingOption);
                writeKbiFields(out, strings, keyframe.value);
            }
        }
    }
    // Both counts come before either list, so the first count alone tells where the extra
    // properties begin.
    out.uint(static_cast<uint32_t>(node.properties.size()));
    out.uint(static_cast<uint32_t>(node.extraProperties.size()));
    for (const KbiProperty& property : node.properties) writeProperty(out, strings, property);
    for (const KbiProperty& property : node.extraProperties) writeProperty(out, strings, property);
    out.uint(static_cast<uint32_t>(node.children.size()));
    for (const KbiNode& child : node.children) writeNode(out, strings, child, jsControlled);
}

void writeSequences(KbiBits& out, KbiStrings& strings, const KbiDocument& document) {
    out.uint(static_cast<uint32_t>(document.sequences.size()));
    for (const KbiSequence& sequence : document.sequences) {
        out.floatValue(sequence.duration);
        out.uint(strings.index(sequence.name));
        out.uint(static_cast<uint32_t>(sequence.id));
        out.sint(sequence.chainedId);
        out.uint(static_cast<uint32_t>(sequence.callbacks.size()));
        for (const KbiCallbackKeyframe& keyframe : sequence.callbacks) {
            out.floatValue(keyframe.time);
            out.uint(strings.index(keyframe.name));
            out.uint(static_cast<uint32_t>(keyframe.targetType));
        }
        out.uint(static_cast<uint32_t>(sequence.sounds.size()));
        for (const KbiSoundKeyframe& keyframe : sequence.sounds) {
            out.floatValue(keyframe.time);
            out.uint(strings.index(keyframe.file));
            out.floatValue(keyframe.pitch);
            out.floatValue(keyframe.pan);
            out.floatValue(keyframe.gain);
        }
    }
    // Written once after the sequences, signed because the default is -1.
    out.sint(document.autoPlaySequenceId);
}

} // namespace

std::vector<uint8_t> KbiDocument::bytes() const {
    KbiStrings strings;
    // These texts take indexes from 0 up. A repeated text gets no second entry.
    for (const std::string& text : leadingStrings) strings.index(text);
    KbiBits body;
    // The body must be written before the table, since these two calls add to it.
    writeSequences(body, strings, *this);
    writeNode(body, strings, root, jsControlled);

    KbiBits out;
    out.raw({0x69, 0x62, 0x63, 0x63});
    out.uint(static_cast<uint32_t>(version));
    // Tells a reader whether nodes hold the controller index, so it must be the flag that
    // writeNode was given.
    out.boolean(jsControlled);
    out.uint(static_cast<uint32_t>(strings.strings().size()));
    for (const std::string& text : strings.strings()) out.utf8(text);
    out.raw(body.bytes());
    return out.bytes();
}

std::shared_ptr<kite::Data> KbiDocument::data() const {
    return kbiData(bytes());
}

std::shared_ptr<kite::Data> kbiData(const std::vector<uint8_t>& bytes) {
    auto data = std::make_shared<kite::Data>();
    data->copy(bytes.data(), static_cast<int64_t>(bytes.size()));
    return data;
}

} // namespace kite::test
