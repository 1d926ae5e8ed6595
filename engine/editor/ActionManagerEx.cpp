/*
 * Keeps the animations of the loaded layouts in one shared manager and plays them by file key and
 * name. Both init methods turn an "actionlist" into ActionObjects and hand the list to file(),
 * which replaces what the same key held before. Lookups then search that key's list, and the play
 * methods start what they find. The lists own one reference to each object, given back when a key
 * is replaced or releaseActions runs.
 */
#include "editor/ActionManagerEx.h"

#include "editor/ActionObject.h"
#include "editor/WidgetReader.h"

#include <cstring>

namespace kite::studio {

namespace {

ActionManagerEx* s_manager = nullptr;

} // namespace

ActionManagerEx* ActionManagerEx::getInstance() {
    if (s_manager == nullptr) s_manager = new ActionManagerEx();
    return s_manager;
}

// The animations are stopped and released explicitly first, so they end now even if someone else
// still retains the manager. A later getInstance starts with a new, empty one.
void ActionManagerEx::destroyInstance() {
    if (s_manager == nullptr) return;
    s_manager->releaseActions();
    s_manager->release();
    s_manager = nullptr;
}

ActionManagerEx::~ActionManagerEx() {
    releaseActions();
}

// "ui/menu/Main.json" gives "Main.json", and null gives "". Layouts with the same file name in
// different folders therefore share one key, and the later one replaces the earlier.
std::string ActionManagerEx::fileKey(const char* file) {
    std::string name = file ? file : "";
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void ActionManagerEx::file(const std::string& key, std::vector<ActionObject*> list) {
    auto it = _actions.find(key);
    if (it != _actions.end()) {
        // The earlier layout's animations stop and go: their widgets may be gone.
        std::vector<ActionObject*> old = std::move(it->second);
        // The old entry has to go before the emplace below, which would leave an existing key
        // untouched and drop the new list.
        _actions.erase(it);
        for (ActionObject* object : old) object->stop();
        for (ActionObject* object : old) object->release();
    }
    _actions.emplace(key, std::move(list));
}

void ActionManagerEx::initWithDictionary(const char* file, const rapidjson::Value& animation, Ref* root) {
    DictionaryHelper* d = DictionaryHelper::getInstance();
    std::vector<ActionObject*> list;
    int count = d->getArrayCount(animation, "actionlist", 0);
    for (int i = 0; i < count; ++i) {
        // The reference from new passes to the list; there is no autorelease, and the manager's
        // release calls balance it.
        auto* object = new ActionObject();
        object->initWithDictionary(
            d->getDictionaryFromArray(animation, "actionlist", static_cast<unsigned>(i)), root);
        list.push_back(object);
    }
    // Runs for an empty list too, so a layout read again without animations still clears its
    // earlier ones.
    this->file(fileKey(file), std::move(list));
}

void ActionManagerEx::initWithBinary(const char* file, Ref* root, const StudioBinaryLoader* loader,
                                     const stExpStudioNode* node) {
    std::vector<ActionObject*> list;
    bool seen = false;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        // Only the first "actionlist" entry counts; a repeated one is skipped.
        if (seen || e.key != "actionlist") return;
        seen = true;
        forEachBinaryEntry(loader, e.node, [&](const BinaryEntry& item) {
            auto* object = new ActionObject();
            object->initWithBinary(loader, item.node, root);
            list.push_back(object);
        });
    });
    this->file(fileKey(file), std::move(list));
}

// The file argument is compared as given, without fileKey: "Main.json" is found where
// "ui/Main.json" is not. If two animations share a name, the first in the list wins.
ActionObject* ActionManagerEx::getActionByName(const char* file, const char* name) const {
    auto it = _actions.find(file ? file : "");
    if (it == _actions.end() || name == nullptr) return nullptr;
    for (ActionObject* object : it->second)
        if (std::strcmp(object->getName(), name) == 0) return object;
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const char* file, const char* name) {
    ActionObject* object = getActionByName(file, name);
    if (object != nullptr) object->play();
    return object;
}

// When nothing is found, done is not used and the result is null, so a caller waiting for it must
// check the result.
ActionObject* ActionManagerEx::playActionByName(const char* file, const char* name, CallFunc* done) {
    ActionObject* object = getActionByName(file, name);
    if (object != nullptr) object->play(done);
    return object;
}

void ActionManagerEx::releaseActions() {
    // The map is emptied before anything is stopped, so a lookup made during a stop finds no
    // object that is about to go. All objects stop before the first is released. A second call, as
    // from the destructor after destroyInstance, finds nothing to do.
    auto actions = std::move(_actions);
    _actions.clear();
    for (auto& [key, list] : actions)
        for (ActionObject* object : list) object->stop();
    for (auto& [key, list] : actions)
        for (ActionObject* object : list) object->release();
}

} // namespace kite::studio
