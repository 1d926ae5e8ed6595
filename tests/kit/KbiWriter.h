#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kite {
class Data;
}

namespace kite::test {

// The primitive codings of a .kbi document, written bit by bit as the reader takes them.
class KbiBits {
public:
    void byte(uint8_t value);
    void boolean(bool value) { byte(value ? 1 : 0); }
    // Gamma-coded, ending on a byte boundary.
    void uint(uint32_t value);
    void sint(int32_t value);
    // The shortest form: type bytes 0-3 for 0, 1, -1 and 0.5, 4 and an sint for whole numbers,
    // else 5 and four little-endian bytes.
    void floatValue(float value);
    // Always the four-byte form, under the given type byte (5 when not given).
    void floatRaw(float value, uint8_t typeByte = 5);
    void word32(uint32_t value);
    // A string-table entry: big-endian 16-bit length, then the bytes.
    void utf8(const std::string& text);
    void raw(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& bytes() const { return _bytes; }
    std::vector<uint8_t>& bytes() { return _bytes; }

private:
    void bit(bool value);
    void align();

    std::vector<uint8_t> _bytes;
    int _bit = 0;
};

// One field of a property or keyframe value.
struct KbiField {
    enum class Kind { Uint, Sint, Float, FloatRaw, Byte, Bool, String, Raw };
    Kind kind = Kind::Uint;
    int64_t integer = 0;
    float number = 0;
    std::string text;
    std::vector<uint8_t> raw;

    static KbiField u(uint32_t v) { return {Kind::Uint, v, 0, {}, {}}; }
    static KbiField s(int32_t v) { return {Kind::Sint, v, 0, {}, {}}; }
    static KbiField f(float v) { return {Kind::Float, 0, v, {}, {}}; }
    // The four-byte form.
    static KbiField fRaw(float v) { return {Kind::FloatRaw, 0, v, {}, {}}; }
    static KbiField b(uint8_t v) { return {Kind::Byte, v, 0, {}, {}}; }
    static KbiField flag(bool v) { return {Kind::Bool, v ? 1 : 0, 0, {}, {}}; }
    // A string-table index; the string joins the table.
    static KbiField str(const std::string& v) { return {Kind::String, 0, 0, v, {}}; }
    // Bytes as they are.
    static KbiField bytes(std::vector<uint8_t> v) { return {Kind::Raw, 0, 0, {}, std::move(v)}; }
};

// A property record: type id, name, platform byte, value fields.
struct KbiProperty {
    int type = 0;
    std::string name;
    uint8_t platform = 0;
    std::vector<KbiField> value;
};

// Property records of the common types.
namespace kbi {
KbiProperty position(const std::string& name, float x, float y, int positionType = 0);
KbiProperty size(const std::string& name, float w, float h, int sizeType = 0);
KbiProperty point(const std::string& name, float x, float y);
KbiProperty pointLock(const std::string& name, float x, float y);
KbiProperty scaleLock(const std::string& name, float x, float y, int scaleType = 0);
KbiProperty degrees(const std::string& name, float value);
KbiProperty integer(const std::string& name, int value);
KbiProperty integerLabeled(const std::string& name, int value);
KbiProperty floatValue(const std::string& name, float value);
KbiProperty floatScale(const std::string& name, float value, int scaleType = 0);
KbiProperty floatVar(const std::string& name, float value, float variance);
KbiProperty floatXY(const std::string& name, float x, float y);
KbiProperty check(const std::string& name, bool value);
KbiProperty spriteFrame(const std::string& name, const std::string& sheet, const std::string& file);
KbiProperty texture(const std::string& name, const std::string& file);
KbiProperty byteValue(const std::string& name, uint8_t value);
KbiProperty color3(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
KbiProperty color4FVar(const std::string& name, std::initializer_list<float> eight);
KbiProperty flip(const std::string& name, bool x, bool y);
KbiProperty blendFunc(const std::string& name, uint32_t src, uint32_t dst);
KbiProperty fntFile(const std::string& name, const std::string& file);
KbiProperty text(const std::string& name, const std::string& value);
KbiProperty fontTTF(const std::string& name, const std::string& value);
KbiProperty string(const std::string& name, const std::string& value);
KbiProperty block(const std::string& name, const std::string& selector, int targetType);
KbiProperty blockControl(const std::string& name, const std::string& selector, int targetType, int events);
KbiProperty animation(const std::string& name, const std::string& file, const std::string& animationName);
KbiProperty kbFile(const std::string& name, const std::string& file);
} // namespace kbi

struct KbiKeyframe {
    float time = 0;
    int easing = 1;
    // Written only for easing types 2 to 7.
    float easingOption = 0;
    std::vector<KbiField> value;
};

struct KbiAnimatedProperty {
    std::string name;
    int type = 0;
    std::vector<KbiKeyframe> keyframes;
};

struct KbiAnimatedSequence {
    int sequenceId = 0;
    std::vector<KbiAnimatedProperty> properties;
};

// A node record with its children.
struct KbiNode {
    std::string className = "CCNode";
    // Written only in script-controlled documents.
    std::string jsController;
    int assignmentType = 0;
    std::string memberName;
    std::vector<KbiAnimatedSequence> animated;
    std::vector<KbiProperty> properties;
    std::vector<KbiProperty> extraProperties;
    std::vector<KbiNode> children;
};

struct KbiCallbackKeyframe {
    float time = 0;
    std::string name;
    int targetType = 1;
};

struct KbiSoundKeyframe {
    float time = 0;
    std::string file;
    float pitch = 1, pan = 0, gain = 1;
};

struct KbiSequence {
    float duration = 1;
    std::string name;
    int id = 0;
    int chainedId = -1;
    std::vector<KbiCallbackKeyframe> callbacks;
    std::vector<KbiSoundKeyframe> sounds;
};

// A whole document: header, string table, sequences, node graph.
struct KbiDocument {
    int version = 5;
    bool jsControlled = false;
    std::vector<KbiSequence> sequences;
    int autoPlaySequenceId = -1;
    KbiNode root;
    // Strings put first in the table, before those the records name.
    std::vector<std::string> leadingStrings;

    std::vector<uint8_t> bytes() const;
    std::shared_ptr<kite::Data> data() const;
};

// Bytes as an engine Data.
std::shared_ptr<kite::Data> kbiData(const std::vector<uint8_t>& bytes);

// A string table being filled: the index of a text, added when new.
class KbiStrings {
public:
    uint32_t index(const std::string& text);
    const std::vector<std::string>& strings() const { return _strings; }

private:
    std::vector<std::string> _strings;
    std::map<std::string, uint32_t> _indexes;
};

// Writes the fields in order.
void writeKbiFields(KbiBits& out, KbiStrings& strings, const std::vector<KbiField>& fields);

} // namespace kite::test
