/*
 * Creates a node from a scene entry and shows it under the component's owner. serialize reads the
 * entry and chooses a builder by resource type; the builder then goes by class name and file name,
 * and returns null when it can make nothing, in which case the previous node stays. The component
 * holds one reference to its node from setNode until the node is replaced, taken or the component
 * is destroyed. onEnter and onExit attach and detach the node without giving up that reference.
 */
#include "scene/ComRender.h"

#include "2d/particles/ParticleSystemQuad.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "2d/tilemaps/TMXTiledMap.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/CreateAutoreleased.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/Node.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"
#include "editor/GUIReader.h"
#include "renderer/TextureCache.h"
#include "scene/ComEntry.h"
#include "ui/Widget.h"

#include <cstring>

namespace kite::studio {

namespace {

bool contains(const std::string& text, const char* part) {
    // Matches anywhere in the text and respects case: "hero.png.bak" contains ".png", while
    // "hero.PNG" does not.
    return text.find(part) != std::string::npos;
}

bool isJsonExtension(const std::string& extension) {
    // Expects the result of upperExtension; a lower-case extension would not match.
    return extension == ".JSON" || extension == ".EXPORTJSON";
}

// The "name" of the first element of "armature_data" in a JSON armature file; "" without one.
std::string armatureNameFromJson(const std::string& path) {
    rapidjson::Document document;
    if (!parseJson(document, FileUtils::getInstance()->getStringFromFile(path))) {
        log("read json file[%s] error!\n", path.c_str());
        return "";
    }
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    const rapidjson::Value& first = dict->getSubDictionary(document, "armature_data", 0);
    const char* name = dict->getStringValue(first, "name");
    return name ? name : "";
}

const stExpStudioNode* childNamed(const stExpStudioNode* node, const StudioBinaryLoader& loader,
                                  const char* name) {
    const stExpStudioNode* children = node->getChildArray(&loader);
    const int count = node->getChildNum(&loader);
    for (int i = 0; children && i < count; ++i) {
        // A child may have no name, and strcmp must not be given null. The first match wins.
        const char* childName = children[i].getName(&loader);
        if (childName && std::strcmp(childName, name) == 0) return &children[i];
    }
    return nullptr;
}

// The same from a binary armature file: the last "armature_data" child of the root with a name.
std::string armatureNameFromBinary(const std::string& path) {
    const Data data = FileUtils::getInstance()->getDataFromFile(path);
    // Empty data is ruled out first, as the second test reads byte 0.
    if (data.isNull() || data.getBytes()[0] == 0) return "";
    StudioBinaryLoader loader;
    if (!loader.loadBinaryBuffer(data.getBytes(), static_cast<size_t>(data.getSize()))) return "";
    const stExpStudioNode* root = loader.getRootNode();
    if (root->getType(&loader) != static_cast<int>(BinaryType::Object) || root->getChildNum(&loader) == 0)
        return "";
    std::string name;
    const stExpStudioNode* children = root->getChildArray(&loader);
    for (int i = 0; i < root->getChildNum(&loader); ++i) {
        const char* childName = children[i].getName(&loader);
        if (!childName || std::strcmp(childName, "armature_data") != 0) continue;
        if (children[i].getChildNum(&loader) == 0) continue;
        // The child array pointer addresses the first element of the list, so the name is looked
        // up in that element alone, like index 0 in the JSON form.
        if (const stExpStudioNode* nameNode =
                childNamed(children[i].getChildArray(&loader), loader, "name")) {
            const char* value = nameNode->getValue(&loader);
            // Copied into a string because the data and the loader both end with this function.
            name = value ? value : "";
        }
    }
    return name;
}

Node* createArmature(const std::string& path, std::string_view actionName) {
    const std::string extension = upperExtension(path);
    std::string name;
    if (isJsonExtension(extension))
        name = armatureNameFromJson(path);
    else if (extension == ".CSB")
        name = armatureNameFromBinary(path);
    // Other extensions also end here with an empty name, so their files are never handed to the
    // data manager.
    if (name.empty()) return nullptr;
    // Must come before Armature::create, which is given nothing but the name and so depends on the
    // file's data being registered.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
    Armature* armature = Armature::create(name);
    if (!armature) return nullptr;
    if (!actionName.empty()) {
        if (ArmatureAnimation* animation = armature->getAnimation())
            animation->play(std::string(actionName), -1, -1);
    }
    return armature;
}

Node* createLayout(const std::string& path) {
    const std::string extension = upperExtension(path);
    if (isJsonExtension(extension)) return GUIReader::getInstance()->widgetFromJsonFile(path.c_str());
    if (extension == ".CSB") return GUIReader::getInstance()->widgetFromBinaryFile(path.c_str());
    return nullptr;
}

Node* createFromSheet(const ComEntry& entry) {
    // A sheet entry can make a sprite and no other kind of node.
    if (entry.className != "CCSprite") return nullptr;
    FileUtils* files = FileUtils::getInstance();
    const std::string plist = files->fullPathForFilename(std::string(entry.plistFile));
    const size_t suffix = plist.find(".plist");
    if (entry.plistFile.empty() || suffix == std::string::npos) return nullptr;
    std::string texture = plist;
    // Everything from ".plist" on is replaced, so "ui/icons.plist" gives "ui/icons.png" and the
    // image has to lie beside the list.
    texture.replace(suffix, std::string::npos, ".png");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(plist, texture);
    // The frame under the resolved name, else under the name as written (frame names are keys).
    std::string frameName = files->fullPathForFilename(std::string(entry.path));
    if (!cache->getSpriteFrameByName(frameName)) frameName = entry.path;
    return Sprite::createWithSpriteFrameName(frameName);
}

// A sprite of the image at path, which fullPathForFilename gave: an absolute one is the texture
// cache's key as it stands, without a second lookup.
Node* createSprite(FileUtils* files, const std::string& path) {
    if (!files->isAbsolutePath(path)) return Sprite::create(path);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A missing cache or a failed load gives null, which serialize reports as false.
    Texture2D* texture = cache ? cache->addImageAtFullPath(path) : nullptr;
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

Node* createFromFile(const ComEntry& entry) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(std::string(entry.path));
    if (entry.path.empty()) return nullptr;
    const std::string_view className = entry.className;
    if (className == "CCSprite") {
        // Another kind of image, such as "hero.jpg", falls through to the null at the end.
        if (contains(path, ".png") || contains(path, ".pvr.ccz")) return createSprite(files, path);
    } else if (className == "CCTMXTiledMap") {
        if (contains(path, ".tmx")) return TMXTiledMap::create(path);
    } else if (className == "CCParticleSystemQuad") {
        if (contains(path, ".plist")) {
            ParticleSystemQuad* particles = ParticleSystemQuad::create(path);
            if (particles) particles->setPosition(Vec2(0.0f, 0.0f));
            return particles;
        }
    } else if (className == "CCArmature") {
        // The action name is used for armatures alone.
        return createArmature(path, entry.actionName);
    } else if (className == "GUIComponent") {
        return createLayout(path);
    }
    return nullptr;
}

} // namespace

ComRender* ComRender::create() {
    return createAutoreleased<ComRender>([](ComRender* com) { return com->init(); });
}

ComRender* ComRender::create(Node* node, const char* comName) {
    ComRender* com = create();
    if (!com) return nullptr;
    // A null name keeps the default one from the constructor.
    if (comName) com->setName(comName);
    com->setNode(node);
    return com;
}

Ref* ComRender::createInstance() {
    return create();
}

ComRender::ComRender() {
    _name = kComponentName;
}

ComRender::ComRender(Node* node, const char* comName) : ComRender() {
    if (comName) _name = comName;
    setNode(node);
}

ComRender::~ComRender() {
    // Gives back the reference taken in setNode; a node that still has a parent is not removed
    // from it here.
    if (_render) _render->release();
    _render = nullptr;
}

void ComRender::onEnter() {
    // A node with another parent stays there: a node has one parent.
    if (_owner && _render && !_render->getParent()) _owner->addChild(_render);
}

void ComRender::onExit() {
    // Removed only while the owner is still the parent, so a node that was moved elsewhere stays
    // there. The component's own reference keeps the node alive for a later onEnter.
    if (_owner && _render && _render->getParent() == _owner) _owner->removeChild(_render, true);
}

Node* ComRender::getNode() {
    return _render;
}

void ComRender::setNode(Node* node) {
    if (node == _render) return;
    // The new node is retained before the old one is released, because the old one may hold the
    // last reference to it, for example as its parent. Passing the current node returns above and
    // leaves its count unchanged.
    if (node) node->retain();
    if (_render) _render->release();
    _render = node;
}

Node* ComRender::takeNode() {
    Node* node = _render;
    _render = nullptr;
    // Passes the component's reference to the autorelease pool instead of dropping it at once, so
    // the caller receives a live node but must retain it to keep it beyond the pool's next
    // clearing. A second call returns null.
    if (node) node->autorelease();
    return node;
}

bool ComRender::serialize(void* data) {
    ComEntry entry;
    if (!readComEntry(data, kFileDataChild, entry)) return false;
    // The name changes even when no node can be made afterwards.
    _name.assign(entry.name);
    // One of the two names is enough here; each builder checks the one it depends on.
    if (entry.path.empty() && entry.plistFile.empty()) return false;
    Node* node = nullptr;
    // Any other type, including -1 for an absent one, leaves node null and so ends in false.
    if (entry.resourceType == 1)
        node = createFromSheet(entry);
    else if (entry.resourceType == 0)
        node = createFromFile(entry);
    if (!node) return false;
    setNode(node);
    return true;
}

} // namespace kite::studio
