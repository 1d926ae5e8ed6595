/*
 * Reads a scene's JSON in one pass into flat records: game objects linked to each other by index,
 * and one array that holds the component values and the trigger value. A stack of frames stands in
 * for recursion; each turn of the main loop handles one member or child of the innermost open
 * object, or closes its container. Members that are not kept, or that repeat an earlier name, are
 * still scanned, so a syntax error inside the root object fails the read. Class names and kept
 * strings point into the text, which must therefore outlive the records.
 */
#include "scene/SceneJsonRecords.h"

#include "scene/JsonScanner.h"

#include <cstring>
#include <string_view>

namespace kite::studio {
namespace {

// Other stays last, because its value sizes the seen array in Frame.
enum class Member { ClassName, Components, GameObjects, Triggers, Property, Other };

// The member kind of a name, with the property for Member::Property; by length first.
Member memberOf(std::string_view name, int& property) {
    using R = SceneJsonRecords;
    int found = -1;
    switch (name.size()) {
    case 1:
        found = name[0] == 'x' ? R::kX : name[0] == 'y' ? R::kY : -1;
        break;
    case 6:
        found = name == "zorder"   ? R::kZOrder
                : name == "scalex" ? R::kScaleX
                : name == "scaley" ? R::kScaleY
                                   : -1;
        break;
    case 7:
        found = name == "visible" ? R::kVisible : -1;
        break;
    case 8:
        if (name == "Triggers") return Member::Triggers;
        found = name == "rotation" ? R::kRotation : -1;
        break;
    case 9:
        if (name == "classname") return Member::ClassName;
        found = name == "objecttag" ? R::kTag : -1;
        break;
    case 10:
        return name == "components" ? Member::Components : Member::Other;
    case 11:
        return name == "gameobjects" ? Member::GameObjects : Member::Other;
    default:
        break;
    }
    if (found < 0) return Member::Other;
    property = found;
    return Member::Property;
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

} // namespace

// Both documents share one allocator, so read can move the trigger value from one to the other
// without a copy.
SceneJsonRecords::SceneJsonRecords() : _values(&_arena), _triggers(&_arena) {}

bool SceneJsonRecords::read(char* text) {
    JsonScanner scanner(text);
    _triggers.SetObject();
    const char first = scanner.peek();
    // A root that is not an object yields no records, yet succeeds when it scans as a valid value;
    // empty text fails.
    if (first != '{') return first != '\0' && scanner.skipValue();

    // Open game objects: in their members, or in their "gameobjects" array.
    enum State { kMembers, kNextMember, kChildren, kNextChild };
    struct Frame {
        // An index rather than a pointer, so it stays good while _objects grows.
        int object;
        State state;
        int lastChild;
        bool seen[static_cast<int>(Member::Other)];
        bool seenProperty[kProperties];
        bool childrenEnded;
    };
    std::vector<Frame> frames;
    // The kept values go to one document, as the elements of its array.
    rapidjson::Document* values = nullptr;
    // Must match the number of values handed to the document, since EndArray takes that many off
    // its stack.
    unsigned valueCount = 0;
    int triggerValue = -1;

    auto open = [&](int parent) {
        const int index = static_cast<int>(_objects.size());
        _objects.emplace_back();
        if (parent >= 0) {
            Frame& frame = frames.back();
            // The first child hangs from the parent, later ones from the sibling before. Leaf
            // children 1, 2 and 3 of object 0 give firstChild 1 on object 0, nextSibling 2 on
            // object 1 and nextSibling 3 on object 2.
            if (frame.lastChild < 0)
                _objects[static_cast<size_t>(parent)].firstChild = index;
            else
                _objects[static_cast<size_t>(frame.lastChild)].nextSibling = index;
            frame.lastChild = index;
        }
        // This may move the frames, so a reference to a frame must not be used after open.
        frames.push_back(Frame{index, kMembers, -1, {}, {}, false});
    };

    // The member at the cursor of the innermost object.
    auto member = [&]() -> bool {
        const char* name = nullptr;
        unsigned length = 0;
        if (!scanner.key(name, length)) return false;
        Frame& frame = frames.back();
        // The state for when this member is done; only a "gameobjects" array changes it below.
        frame.state = kNextMember;
        int property = 0;
        Member kind = memberOf(std::string_view(name, length), property);
        // Only the root's triggers are kept.
        if (kind == Member::Triggers && frames.size() > 1) kind = Member::Other;
        if (kind == Member::Property) {
            if (frame.seenProperty[property]) return scanner.skipValue();
            // Marked before the type is checked, so a first "x" holding a string leaves the
            // property null and a later numeric "x" is ignored.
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
        case Member::Triggers:
            triggerValue = static_cast<int>(valueCount++);
            return scanner.value(*values);
        case Member::GameObjects:
            if (!scanner.consume('[')) return scanner.skipValue();
            // Only the bracket is taken here; the main loop reads the elements through child.
            frame.state = kChildren;
            return true;
        default:
            break;
        }
        // The components.
        if (!scanner.consume('[')) return scanner.skipValue();
        // The components are read to their end here, so an object's entries form one unbroken run:
        // with 2 on the root and then 1 on a child, the child's run starts at 2.
        object.firstEntry = valueCount;
        if (scanner.consume(']')) return true;
        bool ended = false;
        do {
            if (ended || scanner.peek() == 'n') {
                // A null ends the list: [a, b, null, c] keeps two entries, and c is only checked
                // for syntax.
                ended = true;
                if (!scanner.skipValue()) return false;
                continue;
            }
            if (!scanner.value(*values)) return false;
            ++valueCount;
            ++_objects[static_cast<size_t>(frames.back().object)].entryCount;
        } while (scanner.consume(','));
        return scanner.consume(']') || scanner.fail();
    };

    // The game object at the cursor of the innermost "gameobjects" array.
    auto child = [&]() -> bool {
        Frame& frame = frames.back();
        frame.state = kNextChild;
        if (frame.childrenEnded || scanner.peek() != '{') {
            // A null ends the children, while a number, string or array is passed over and objects
            // after it still count.
            if (scanner.peek() == 'n') frame.childrenEnded = true;
            return scanner.skipValue();
        }
        scanner.consume('{');
        open(frame.object);
        return true;
    };

    // Just inside a container (first) or after one of its elements: the next element, or the
    // container's end.
    auto step = [&](bool first, char end, auto&& element, auto&& ended) -> bool {
        // After a comma an element must follow, so a trailing comma fails when the element is
        // read.
        if (!first && scanner.consume(',')) return element();
        if (!scanner.consume(end)) return first ? element() : scanner.fail();
        ended();
        return true;
    };

    auto walk = [&](rapidjson::Document& document) -> bool {
        values = &document;
        document.StartArray();
        scanner.consume('{');
        open(-1);
        while (!frames.empty()) {
            // step calls either the element or the end callback, never both, so the end callback
            // can still use this reference although opening a child may move the frames.
            Frame& frame = frames.back();
            const bool ok =
                frame.state == kMembers || frame.state == kNextMember
                    ? step(frame.state == kMembers, '}', member, [&] { frames.pop_back(); })
                    : step(frame.state == kChildren, ']', child, [&] { frame.state = kNextMember; });
            if (!ok) return false;
        }
        document.EndArray(valueCount);
        return true;
    };
    // Populate takes over the finished array only when walk gives true.
    _values.Populate(walk);
    if (scanner.failed() || !_values.IsArray()) return false;
    // AddMember moves the value out and leaves a null in its slot, so the entry indices of the
    // objects stay right.
    if (triggerValue >= 0)
        _triggers.AddMember(rapidjson::StringRef("Triggers"), _values[static_cast<unsigned>(triggerValue)],
                            _triggers.GetAllocator());
    return true;
}

} // namespace kite::studio
