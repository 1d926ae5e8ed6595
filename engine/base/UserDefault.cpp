/*
 * Reads and writes typed settings in a property list store while emptying an older XML file key by
 * key. A getter first tries takeLegacyText, which moves the key's text into the store, and asks
 * the store itself only when that gives nothing. A setter drops the old element before it stores
 * the new value. The single instance and the XML path are file-level state, set together by
 * getInstance.
 */
#include "base/UserDefault.h"

#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/UserDefaultsStore.h"
#include "base/Value.h"

#include <cstdio>
#include <cstdlib>
#include <tinyxml2.h>

namespace kite {

namespace {

UserDefault* s_instance = nullptr;
std::string s_legacyPath;

// A key's element in the legacy file, with the document that holds it.
struct LegacyNode {
    std::unique_ptr<tinyxml2::XMLDocument> document;
    // Points into the document's memory, so it is valid only while the document lives.
    tinyxml2::XMLElement* node = nullptr;
};

LegacyNode getXMLNodeForKey(const char* key) {
    if (key == nullptr) return {};
    // Probing first keeps the ordinary case of no legacy file quiet: the log messages below appear
    // only when a file exists but gives no usable content.
    FILE* file = std::fopen(s_legacyPath.c_str(), "r");
    if (file == nullptr) return {};
    std::fclose(file);

    std::string text = FileUtils::getInstance()->getStringFromFile(s_legacyPath);
    if (text.empty()) {
        kite::log("can not read xml file");
        return {};
    }
    auto document = std::make_unique<tinyxml2::XMLDocument>();
    document->Parse(text.data(), text.size());
    tinyxml2::XMLElement* root = document->RootElement();
    if (root == nullptr) {
        kite::log("read root node error");
        return {};
    }
    // Every key has moved over: the file has no more use.
    if (root->FirstChildElement() == nullptr) {
        std::remove(s_legacyPath.c_str());
        return {};
    }
    tinyxml2::XMLElement* node = root->FirstChildElement(key);
    if (node == nullptr) return {};
    // The document has to leave with the node because it owns it. Moving the unique_ptr does not
    // move the document itself, so the node pointer stays good.
    return {std::move(document), node};
}

// Takes the node out of its document and saves the document over the legacy file.
void deleteNode(LegacyNode legacy) {
    legacy.node->Parent()->DeleteChild(legacy.node);
    // Deleting the last key saves a root without children; the next lookup finds it empty and
    // removes the file.
    legacy.document->SaveFile(s_legacyPath.c_str());
}

} // namespace

UserDefault* UserDefault::getInstance() {
    if (s_instance == nullptr) {
        s_legacyPath = platform::folders().caches() + "UserDefault.xml";
        s_instance = new UserDefault();
    }
    return s_instance;
}

void UserDefault::destroyInstance() {
    // Writes not yet flushed are kept, not dropped with the instance.
    if (s_instance) s_instance->flush();
    delete s_instance;
    s_instance = nullptr;
}

UserDefault::UserDefault() : _store(std::make_unique<platform::UserDefaultsStore>()) {}

UserDefault::~UserDefault() = default;

std::optional<std::string> UserDefault::takeLegacyText(const char* key,
                                                       const std::function<void(const std::string&)>& keep) {
    LegacyNode legacy = getXMLNodeForKey(key);
    if (legacy.node == nullptr) return std::nullopt;
    std::optional<std::string> text;
    if (const char* nodeText = legacy.node->GetText()) {
        text = nodeText;
        // The text enters the store and is synchronized before the node is deleted. If the process
        // ends in between, the key is in both places rather than in neither, and the next read
        // simply moves it again.
        keep(*text);
        _store->synchronize();
    }
    deleteNode(std::move(legacy));
    return text;
}

void UserDefault::removeLegacyNode(const char* key) {
    LegacyNode legacy = getXMLNodeForKey(key);
    if (legacy.node != nullptr) deleteNode(std::move(legacy));
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    if (key == nullptr) return defaultValue;
    // Only the exact text "true" counts as true; "1" or "True" is stored and returned as false.
    if (auto text = takeLegacyText(key, [&](const std::string& t) { _store->setBool(key, t == "true"); }))
        return *text == "true";
    const Value* value = _store->objectForKey(key);
    return value != nullptr ? value->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    if (key == nullptr) return defaultValue;
    // atoi takes the leading number, so "12px" gives 12 and "abc" gives 0. The stored and the
    // returned number come from the same text and agree.
    if (auto text =
            takeLegacyText(key, [&](const std::string& t) { _store->setInteger(key, std::atoi(t.c_str())); }))
        return std::atoi(text->c_str());
    const Value* value = _store->objectForKey(key);
    return value != nullptr ? value->asInt() : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    if (key == nullptr) return defaultValue;
    if (auto text = takeLegacyText(key, [&](const std::string& t) { _store->setString(key, t); }))
        return *text;
    const Value* value = _store->objectForKey(key);
    return value != nullptr ? value->asString() : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    if (key == nullptr) return;
    // Without this step an old element would survive the write, and the next read would move its
    // text over the newer value.
    removeLegacyNode(key);
    _store->setBool(key, value);
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    if (key == nullptr) return;
    removeLegacyNode(key);
    _store->setInteger(key, value);
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    if (key == nullptr) return;
    removeLegacyNode(key);
    _store->setString(key, value);
}

void UserDefault::flush() {
    _store->synchronize();
}

} // namespace kite
