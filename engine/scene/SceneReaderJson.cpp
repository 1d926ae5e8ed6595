// The JSON form of a scene: read into records in one pass, then built as the binary form is.
#include "scene/SceneReader.h"

#include "base/FileUtils.h"
#include "core/Node.h"
#include "document/DictionaryHelper.h"
#include "scene/ComponentSerialData.h"
#include "scene/SceneJsonRecords.h"
#include "scene/TriggerMng.h"

#include <cstring>

namespace kite::studio {
namespace {

const rapidjson::Value& recordProperty(const SceneJsonRecords& records, int index,
                                       SceneJsonRecords::Property p) {
    return records.object(index).properties[p];
}

// When the value is no usable number, def is returned whatever the conversion may have left in
// result.
float recordNumber(const SceneJsonRecords& records, int index, SceneJsonRecords::Property p, float def) {
    float result = def;
    return DictionaryHelper::numberAsFloat(recordProperty(records, index, p), result) ? result : def;
}

int recordInteger(const SceneJsonRecords& records, int index, SceneJsonRecords::Property p, int def) {
    int result = def;
    return DictionaryHelper::numberAsInt(recordProperty(records, index, p), result) ? result : def;
}

} // namespace

Node* SceneReader::readJsonFile(const std::string& fileName, AttachComponentType attachType) {
    FileUtils* files = FileUtils::getInstance();
    // Declared before the records so that it is destroyed after them.
    std::string text = files->getStringFromFile(files->fullPathForFilename(fileName));
    // Read in place: the records' strings point into the text.
    SceneJsonRecords records;
    if (!records.read(text.data())) return nullptr;
    Node* root = records.root() ? createObject(records, 0, nullptr, attachType, 0) : nullptr;
    // Reached even when the root was refused and no node was made; only text that fails to parse
    // skips the triggers.
    TriggerMng::getInstance()->parse(records.triggers());
    return root;
}

Node* SceneReader::createObject(const SceneJsonRecords& records, int index, Node* parent,
                                AttachComponentType attachType, int depth) {
    const SceneJsonRecords::Object& object = records.object(index);
    // The null test must precede strcmp, and tooDeep runs last so that it logs only for objects
    // that would otherwise be built.
    if (object.className == nullptr || std::strcmp(object.className, "CCNode") != 0 || tooDeep(depth))
        return nullptr;

    DictionaryHelper* dictionary = DictionaryHelper::getInstance();
    Collected collected;
    for (unsigned i = 0; i < object.entryCount; ++i) {
        const rapidjson::Value& entry = records.entry(object.firstEntry + i);
        const char* entryClass = dictionary->getStringValue(entry, "classname");
        // A missing class name becomes "" because a std::string cannot be built from a null
        // pointer. The entry then makes no component, but the notifier still hears of it.
        Component* component =
            createComponentByClassName(mapComponentClassName(entryClass ? entryClass : ""));
        bool serialized = false;
        if (component != nullptr) {
            ComponentSerialData data(&entry);
            serialized = component->serialize(&data);
        }
        if (_notifier) _notifier(component, nullptr);
        collect(component, serialized, collected);
    }

    Node* node = makeNode(collected, parent, attachType);
    applyNodeProperties(records, index, node);
    addCollected(collected, node);

    // Children form a linked list of indexes ended by -1: with firstChild 1 and object 1's
    // nextSibling 4, objects 1 and 4 are built in that order. A refused child takes its subtree
    // with it, but the walk goes on.
    for (int child = object.firstChild; child >= 0; child = records.object(child).nextSibling)
        createObject(records, child, node, attachType, depth + 1);
    return node;
}

// Each property is written, with its default when the record has no number, so a node taken from a
// render component loses its own position, scale and tag. A missing "visible" reads as 1 and shows
// the node; 0 hides it.
void SceneReader::applyNodeProperties(const SceneJsonRecords& records, int index, Node* node) {
    using R = SceneJsonRecords;
    node->setPosition(recordNumber(records, index, R::kX, 0.0f), recordNumber(records, index, R::kY, 0.0f));
    node->setVisible(recordInteger(records, index, R::kVisible, 1) != 0);
    node->setTag(recordInteger(records, index, R::kTag, -1));
    node->setLocalZOrder(recordInteger(records, index, R::kZOrder, 0));
    node->setScaleX(recordNumber(records, index, R::kScaleX, 1.0f));
    node->setScaleY(recordNumber(records, index, R::kScaleY, 1.0f));
    node->setRotation(recordNumber(records, index, R::kRotation, 0.0f));
}

} // namespace kite::studio
