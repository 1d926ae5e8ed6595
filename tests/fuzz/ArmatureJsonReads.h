#pragma once

// A read of armature JSON by one of the two readers, kept as text to compare.
#include "ArmatureRecordText.h"

#include "armature/JsonArmatureReaders.h"

#include <string>
#include <vector>

namespace kite::fuzz {

// What one read left: the records and everything else a read may change.
struct JsonRead {
    // False when the event reader gave the text up.
    bool taken = true;
    bool failed = false;
    float contentScale = 0;
    float dataVersion = 0;
    std::string records;
    std::vector<std::string> notes;
    std::vector<std::string> sheets;

    bool operator==(const JsonRead&) const = default;
};

// Reads text with the event reader or the document reader as the loader thread does (notes and
// sheets stay in the context), from a context with a scale and a version the reader must
// overwrite or keep; the cache is destroyed after.
inline JsonRead readJsonWith(bool events, const std::string& text) {
    studio::AsyncLoadRequest request;
    request.autoLoadSpriteFile = true;
    studio::ParseContext context;
    context.asyncRequest = &request;
    context.filename = "folder/read.json";
    context.baseFilePath = "folder/";
    context.contentScale = 3;
    context.dataVersion = 7;
    JsonRead read;
    if (events)
        read.taken = studio::readJsonEvents(text.data(), text.size(), &context);
    else
        studio::readJsonDocument(text.data(), text.size(), &context);
    read.failed = context.failed;
    read.contentScale = context.contentScale;
    read.dataVersion = context.dataVersion;
    read.records = RecordText::of(context.filename);
    read.notes = context.notes;
    for (; !context.sheetQueue.empty(); context.sheetQueue.pop())
        read.sheets.push_back(context.sheetQueue.front());
    studio::ArmatureDataManager::destroyInstance();
    return read;
}

// What a read the event reader gives up must leave: nothing read, the context as it started.
inline JsonRead untouchedJsonRead() {
    JsonRead read = readJsonWith(false, "[]");
    read.taken = false;
    read.failed = false;
    return read;
}

// Whether the event reader reads text as the document reader does, or leaves it untouched.
inline bool jsonReadersAgree(const std::string& text) {
    const JsonRead byEvents = readJsonWith(true, text);
    return byEvents.taken ? byEvents == readJsonWith(false, text) : byEvents == untouchedJsonRead();
}

} // namespace kite::fuzz
