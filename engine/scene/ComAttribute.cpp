/*
 * Answers typed lookups by key from two layers: values set in code, kept in a map, and below them
 * the members of a JSON file. A value from a setter therefore hides a file member of the same key,
 * and parsing a file leaves the map untouched. serialize takes the file name from a scene entry,
 * resolves it and hands it to parse.
 */
#include "scene/ComAttribute.h"

#include "base/CreateAutoreleased.h"
#include "base/FileUtils.h"
#include "document/DictionaryHelper.h"
#include "scene/ComEntry.h"

namespace kite::studio {

ComAttribute* ComAttribute::create() {
    return createAutoreleased<ComAttribute>([](ComAttribute* com) { return com->init(); });
}

Ref* ComAttribute::createInstance() {
    return create();
}

ComAttribute::ComAttribute() {
    _name = kComponentName;
}

ComAttribute::~ComAttribute() = default;

void ComAttribute::setInt(const std::string& key, int value) {
    // Replaces an earlier value of whatever type under this key; the getters convert on reading.
    _values[key] = Value(value);
}
void ComAttribute::setFloat(const std::string& key, float value) {
    _values[key] = Value(value);
}
void ComAttribute::setBool(const std::string& key, bool value) {
    _values[key] = Value(value);
}
void ComAttribute::setString(const std::string& key, const std::string& value) {
    _values[key] = Value(value);
}

const rapidjson::Value* ComAttribute::documentMember(const std::string& key) const {
    // A document that was not parsed yet is a JSON null, and a file's root may be an array;
    // FindMember requires an object.
    if (!_document.IsObject()) return nullptr;
    auto member = _document.FindMember(key.c_str());
    return member != _document.MemberEnd() ? &member->value : nullptr;
}

int ComAttribute::getInt(const std::string& key, int def) const {
    if (auto it = _values.find(key); it != _values.end()) return it->second.asInt();
    // The helper is not given def, so a missing member has to be ruled out before it is asked.
    if (documentMember(key)) return DictionaryHelper::getInstance()->getIntValue(_document, key.c_str());
    return def;
}

float ComAttribute::getFloat(const std::string& key, float def) const {
    if (auto it = _values.find(key); it != _values.end()) return it->second.asFloat();
    if (documentMember(key)) return DictionaryHelper::getInstance()->getFloatValue(_document, key.c_str());
    return def;
}

bool ComAttribute::getBool(const std::string& key, bool def) const {
    if (auto it = _values.find(key); it != _values.end()) return it->second.asBool();
    if (documentMember(key)) return DictionaryHelper::getInstance()->getBooleanValue(_document, key.c_str());
    return def;
}

std::string ComAttribute::getString(const std::string& key, const std::string& def) const {
    if (auto it = _values.find(key); it != _values.end()) return it->second.asString();
    if (documentMember(key)) {
        const char* text = DictionaryHelper::getInstance()->getStringValue(_document, key.c_str());
        // A member that is present but yields no text gives an empty string, not def.
        return text ? text : "";
    }
    return def;
}

bool ComAttribute::parse(const std::string& jsonFile) {
    const std::string text = FileUtils::getInstance()->getStringFromFile(jsonFile);
    if (parseJson(_document, text)) return true;
    // Nothing of a file parsed before stays visible.
    _document.SetObject();
    return false;
}

bool ComAttribute::serialize(void* data) {
    ComEntry entry;
    if (!readComEntry(data, kAttributeFileDataChild, entry)) return false;
    // The name changes even when the checks below then return false.
    setName(std::string(entry.name));
    if (entry.path.empty() || entry.resourceType != 0) return false;
    return parse(FileUtils::getInstance()->fullPathForFilename(std::string(entry.path)));
}

} // namespace kite::studio
