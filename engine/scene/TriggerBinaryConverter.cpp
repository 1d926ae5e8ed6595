/*
 * Turns the binary form of a trigger list into the JSON shape that the script side receives as
 * text. The conversion walks down the node tree, one function per level: convertBinaryTriggers
 * calls trigger for the list's children, which hands its parts to elements or events, and these
 * build the leaves. Nodes hold no data of their own here; names, values and children are read
 * through the loader passed along with them. Values are built with the output document's
 * allocator, so the result belongs to that document. triggerTextToInt is also used by TriggerObj
 * when it reads the same nodes natively.
 */
#include "scene/TriggerBinaryConverter.h"

#include "document/StudioBinaryLoader.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace kite::studio {
namespace {

using Allocator = rapidjson::Document::AllocatorType;

bool named(const StudioBinaryLoader* loader, const stExpStudioNode* node, const char* name) {
    return std::strcmp(node->getName(loader), name) == 0;
}

// The constructor with an allocator copies the characters, so the JSON stays valid after the
// loader and its buffer are gone.
rapidjson::Value text(const char* value, Allocator& allocator) {
    return rapidjson::Value(value, allocator);
}

// One data item: "key" as text, any other child as "value" (text when string-typed).
rapidjson::Value dataItem(const StudioBinaryLoader* loader, const stExpStudioNode* item,
                          Allocator& allocator) {
    // Children "key" = "count" and an integer-typed "value" = "12" give
    // {"key":"count","value":12}; were the second child string-typed, the value would stay "12" in
    // quotes. AddMember does not look for an existing member, so two children that are not "key"
    // give two "value" members.
    rapidjson::Value out(rapidjson::kObjectType);
    int count = item->getChildNum(loader);
    const stExpStudioNode* children = item->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
        const stExpStudioNode* child = children + i;
        const char* value = child->getValue(loader);
        if (named(loader, child, "key")) {
            out.AddMember("key", text(value, allocator), allocator);
        } else if (child->getType(loader) == static_cast<int>(BinaryType::String)) {
            out.AddMember("value", text(value, allocator), allocator);
        } else {
            out.AddMember("value", triggerTextToInt(value), allocator);
        }
    }
    return out;
}

// A condition or action element: its first child gives "classname", its second "dataitems".
rapidjson::Value element(const StudioBinaryLoader* loader, const stExpStudioNode* node,
                         Allocator& allocator) {
    rapidjson::Value out(rapidjson::kObjectType);
    int count = node->getChildNum(loader);
    const stExpStudioNode* children = node->getChildArray(loader);
    // The parts are found by position and their names are not looked at. A node without children
    // gives an empty object, and one with a single child gives "classname" without "dataitems".
    if (count >= 1) out.AddMember("classname", text(children[0].getValue(loader), allocator), allocator);
    if (count >= 2) {
        rapidjson::Value items(rapidjson::kArrayType);
        const stExpStudioNode* list = children + 1;
        int itemCount = list->getChildNum(loader);
        const stExpStudioNode* itemNodes = list->getChildArray(loader);
        for (int i = 0; i < itemCount; ++i)
            items.PushBack(dataItem(loader, itemNodes + i, allocator), allocator);
        // rapidjson moves a value when it is added: items is null after this line and must not be
        // filled further.
        out.AddMember("dataitems", items, allocator);
    }
    return out;
}

rapidjson::Value elements(const StudioBinaryLoader* loader, const stExpStudioNode* list,
                          Allocator& allocator) {
    rapidjson::Value out(rapidjson::kArrayType);
    int count = list->getChildNum(loader);
    const stExpStudioNode* children = list->getChildArray(loader);
    for (int i = 0; i < count; ++i) out.PushBack(element(loader, children + i, allocator), allocator);
    return out;
}

// Events are reduced to objects with just an "id". An event node without children, or whose first
// child has another name, is left out, so the array can be shorter than the list.
rapidjson::Value events(const StudioBinaryLoader* loader, const stExpStudioNode* list, Allocator& allocator) {
    rapidjson::Value out(rapidjson::kArrayType);
    int count = list->getChildNum(loader);
    const stExpStudioNode* children = list->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
        const stExpStudioNode* event = children + i;
        if (event->getChildNum(loader) < 1) continue;
        const stExpStudioNode* first = event->getChildArray(loader);
        if (!named(loader, first, "id")) continue;
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("id", triggerTextToInt(first->getValue(loader)), allocator);
        out.PushBack(entry, allocator);
    }
    return out;
}

// Children are matched by name, so their order is free and unknown names are passed over. A part
// that is absent from the node is absent from the object too; no empty array is put in its place.
rapidjson::Value trigger(const StudioBinaryLoader* loader, const stExpStudioNode* node,
                         Allocator& allocator) {
    rapidjson::Value out(rapidjson::kObjectType);
    int count = node->getChildNum(loader);
    const stExpStudioNode* children = node->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
        const stExpStudioNode* child = children + i;
        if (named(loader, child, "id")) {
            out.AddMember("id", triggerTextToInt(child->getValue(loader)), allocator);
        } else if (named(loader, child, "conditions")) {
            out.AddMember("conditions", elements(loader, child, allocator), allocator);
        } else if (named(loader, child, "actions")) {
            out.AddMember("actions", elements(loader, child, allocator), allocator);
        } else if (named(loader, child, "events")) {
            out.AddMember("events", events(loader, child, allocator), allocator);
        }
    }
    return out;
}

} // namespace

void convertBinaryTriggers(const StudioBinaryLoader* loader, const stExpStudioNode* triggers,
                           rapidjson::Document& out) {
    // Done before the null test, so that a caller gets an empty array, not a null document or old
    // content, when there is nothing to read.
    out.SetArray();
    if (loader == nullptr || triggers == nullptr) return;
    Allocator& allocator = out.GetAllocator();
    int count = triggers->getChildNum(loader);
    const stExpStudioNode* children = triggers->getChildArray(loader);
    for (int i = 0; i < count; ++i) out.PushBack(trigger(loader, children + i, allocator), allocator);
}

std::string compactJsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Reading stops at the first character that is not part of the number: "12abc" gives 12 and ""
// gives 0. The wider type makes the range tests possible: "3000000000" fits a long long and comes
// back as 2147483647. Text too long even for that is saturated by strtoll first and then by these
// tests.
int triggerTextToInt(const char* text) {
    if (text == nullptr) return 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace kite::studio
