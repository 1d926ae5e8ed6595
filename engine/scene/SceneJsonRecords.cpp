#include "scene/SceneJsonRecords.h"

#include "scene/JsonScanner.h"

#include <cstring>
#include <string_view>

namespace kite::studio {
namespace {

enum class Member { ClassName, Components, GameObjects, Triggers, Property, Other };

// The member kind of a name, with the property for kProperty.
Member memberOf(std::string_view name, int& property) {
    static constexpr std::string_view kProperties[] = {"x",      "y",      "visible", "objecttag",
                                                       "zorder", "scalex", "scaley",  "rotation"};
    if (name == "classname") return Member::ClassName;
    if (name == "components") return Member::Components;
    if (name == "gameobjects") return Member::GameObjects;
    if (name == "Triggers") return Member::Triggers;
    for (int i = 0; i < SceneJsonRecords::kProperties; ++i) {
        if (name == kProperties[i]) {
            property = i;
            return Member::Property;
        }
    }
    return Member::Other;
}

// A number value as the document keeps it; anything else leaves the value null.
struct RecordNumber : JsonScanner::IgnoreValues {
    rapidjson::Value& value;
    explicit RecordNumber(rapidjson::Value& target) : value(target) {}
    void Int(int v) { value.SetInt(v); }
    void Uint(unsigned v) { value.SetUint(v); }
    void Int64(int64_t v) { value.SetInt64(v); }
    void Uint64(uint64_t v) { value.SetUint64(v); }
    void Double(double v) { value.SetDouble(v); }
};

// One value built as a document would build it.
struct PopulateValue {
    JsonScanner& scanner;
    bool operator()(rapidjson::Document& document) { return scanner.value(document); }
};

} // namespace

SceneJsonRecords::SceneJsonRecords() : _triggers(&_arena) {}

bool SceneJsonRecords::read(char* text) {
    JsonScanner scanner(text);
    _triggers.SetObject();
    const char first = scanner.peek();
    if (first != '{') return first != '\0' && scanner.skipValue();

    // Open game objects: in their members, or in their "gameobjects" array.
    enum State { kMembers, kNextMember, kChildren, kNextChild };
    struct Frame {
        int object;
        State state;
        int lastChild;
        bool seen[static_cast<int>(Member::Other)];
        bool seenProperty[kProperties];
        bool childrenEnded;
    };
    std::vector<Frame> frames;
    rapidjson::Document sink(&_arena);
    rapidjson::Document triggerValue(&_arena);
    bool hasTriggers = false;

    auto open = [&](int parent) {
        const int index = static_cast<int>(_objects.size());
        _objects.emplace_back();
        if (parent >= 0) {
            Frame& frame = frames.back();
            if (frame.lastChild < 0)
                _objects[static_cast<size_t>(parent)].firstChild = index;
            else
                _objects[static_cast<size_t>(frame.lastChild)].nextSibling = index;
            frame.lastChild = index;
        }
        frames.push_back(Frame{index, kMembers, -1, {}, {}, false});
    };

    // The member at the cursor of the innermost object.
    auto member = [&]() -> bool {
        const char* name = nullptr;
        unsigned length = 0;
        if (!scanner.key(name, length)) return false;
        Frame& frame = frames.back();
        frame.state = kNextMember;
        int property = 0;
        Member kind = memberOf(std::string_view(name, length), property);
        if (kind == Member::Triggers && frames.size() > 1) kind = Member::Other;
        if (kind == Member::Property) {
            if (frame.seenProperty[property]) return scanner.skipValue();
            frame.seenProperty[property] = true;
            const char c = scanner.peek();
            if (c != '-' && !(c >= '0' && c <= '9')) return scanner.skipValue();
            RecordNumber number(_objects[static_cast<size_t>(frame.object)].properties[property]);
            return scanner.value(number);
        }
        if (kind == Member::Other || frame.seen[static_cast<int>(kind)]) return scanner.skipValue();
        frame.seen[static_cast<int>(kind)] = true;
        Object& object = _objects[static_cast<size_t>(frame.object)];
        switch (kind) {
        case Member::ClassName:
            if (scanner.peek() != '"') return scanner.skipValue();
            unsigned classLength;
            return scanner.string(object.className, classLength);
        case Member::Triggers: {
            PopulateValue populate{scanner};
            triggerValue.Populate(populate);
            hasTriggers = true;
            return !scanner.failed();
        }
        case Member::GameObjects:
            if (!scanner.consume('[')) return scanner.skipValue();
            frame.state = kChildren;
            return true;
        default:
            break;
        }
        // The components.
        if (!scanner.consume('[')) return scanner.skipValue();
        object.firstEntry = static_cast<unsigned>(_entries.size());
        if (scanner.consume(']')) return true;
        bool ended = false;
        do {
            if (ended || scanner.peek() == 'n') {
                ended = true;
                if (!scanner.skipValue()) return false;
                continue;
            }
            PopulateValue populate{scanner};
            sink.Populate(populate);
            if (scanner.failed()) return false;
            _entries.emplace_back(std::move(static_cast<rapidjson::Value&>(sink)));
            ++_objects[static_cast<size_t>(frames.back().object)].entryCount;
        } while (scanner.consume(','));
        return scanner.consume(']') || scanner.fail();
    };

    // The game object at the cursor of the innermost "gameobjects" array.
    auto child = [&]() -> bool {
        Frame& frame = frames.back();
        frame.state = kNextChild;
        if (frame.childrenEnded || scanner.peek() != '{') {
            if (scanner.peek() == 'n') frame.childrenEnded = true;
            return scanner.skipValue();
        }
        scanner.consume('{');
        open(frame.object);
        return true;
    };

    scanner.consume('{');
    open(-1);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        bool ok = true;
        switch (frame.state) {
        case kMembers:
            if (scanner.consume('}'))
                frames.pop_back();
            else
                ok = member();
            break;
        case kNextMember:
            if (scanner.consume(','))
                ok = member();
            else if (scanner.consume('}'))
                frames.pop_back();
            else
                ok = scanner.fail();
            break;
        case kChildren:
            if (scanner.consume(']'))
                frame.state = kNextMember;
            else
                ok = child();
            break;
        case kNextChild:
            if (scanner.consume(','))
                ok = child();
            else if (scanner.consume(']'))
                frame.state = kNextMember;
            else
                ok = scanner.fail();
            break;
        }
        if (!ok) return false;
    }
    if (hasTriggers)
        _triggers.AddMember(rapidjson::StringRef("Triggers"), static_cast<rapidjson::Value&>(triggerValue),
                            _triggers.GetAllocator());
    return true;
}

} // namespace kite::studio
