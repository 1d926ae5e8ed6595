#pragma once

#include "base/WeakRef.h"
#include "document/Json.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kite {
class Component;
class Node;
class Ref;
} // namespace kite

namespace kite::studio {

class ComRender;
class SceneJsonRecords;
class StudioBinaryLoader;
struct stExpStudioNode;

// Builds node trees from the first editor's scenes (".json" or ".csb"): one node per game
// object, carrying the components the file lists; the scene's triggers go to the trigger manager.
class SceneReader {
public:
    enum AttachComponentType : int {
        // Every game object is a new node; its render component is one of its components.
        NEW_NODE = 0,
        // A game object (other than the root) with a render component is that component's node.
        RENDER_COMPONENT_NODE = 1,
    };

    // Called for every component entry after serialization: the component (null when none was
    // made or kept) and the serialization data of a binary entry (null for a JSON entry).
    using ComponentNotifier = std::function<void(Ref* component, void* serialData)>;

    // Game objects nest at most this deep; deeper ones are dropped with a log line.
    static constexpr int kMaxDepth = 64;

    static SceneReader* getInstance();
    // Also destroys the JSON accessors and the trigger manager and ends the audio engine.
    static void destroyInstance();
    // The singleton when one lives, without making one.
    static SceneReader* existingInstance();
    static const char* sceneReaderVersion();

    // The autoreleased scene root, or null. The kind is the upper-cased extension from the last
    // "." (".JSON" or ".CSB"); any other logs and gives null.
    Node* createNodeWithSceneFile(const std::string& fileName, AttachComponentType attachType = NEW_NODE);
    // Depth-first from the root of the last load; null once that root has died.
    Node* getNodeByTag(int tag);
    AttachComponentType getAttachComponentType() const { return _attachType; }

    void setComponentNotifier(ComponentNotifier notifier) { _notifier = std::move(notifier); }

    // The component class a scene's "classname" names, or "" for none.
    static const std::string& mapComponentClassName(const std::string& name);

    virtual ~SceneReader();

private:
    SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    // The components of one game object as they are read.
    struct Collected {
        ComRender* render = nullptr;
        std::vector<Component*> others;
    };

    Node* readJsonFile(const std::string& fileName, AttachComponentType attachType);
    Node* readBinaryFile(const std::string& fileName, AttachComponentType attachType);

    Node* createObject(const SceneJsonRecords& records, int index, Node* parent,
                       AttachComponentType attachType, int depth);
    void applyNodeProperties(const SceneJsonRecords& records, int index, Node* node);

    Node* createObjectFromBinary(const StudioBinaryLoader* loader, const stExpStudioNode* object,
                                 Node* parent, AttachComponentType attachType, int depth);
    void readBinaryComponents(const StudioBinaryLoader* loader, const stExpStudioNode* list,
                              Collected& collected);
    // From the count members of a game object, the first at members.
    void applyNodePropertiesFromBinary(const StudioBinaryLoader* loader, const stExpStudioNode* members,
                                       int count, Node* node);

    // The component of that scene class name, made through the object factory, or null.
    Component* createComponentByClassName(const std::string& name);
    // A serialized component joins collected (a render component replaces an earlier one).
    void collect(Component* component, bool serialized, Collected& collected);
    // The game object's node under parent (the scene root when parent is null), with its
    // components queued; null for a root or render node that cannot be used. The render
    // component left in collected is the node's, to be added after the others.
    Node* makeNode(Collected& collected, Node* parent, AttachComponentType attachType);
    // The collected components added to node: the others in file order, then the render one.
    static void addCollected(const Collected& collected, Node* node);
    bool tooDeep(int depth);

    Node* findNodeByTag(Node* parent, int tag);

    WeakRef<Node> _sceneRoot;
    AttachComponentType _attachType = NEW_NODE;
    ComponentNotifier _notifier;
    std::string _fileName;
    bool _depthLogged = false;
    // The factory's creators of ComRender, ComAudio, ComController and ComAttribute, each looked
    // up once per load: the factory keeps a name's first registration.
    static constexpr size_t kComponentClasses = 4;
    std::array<Ref* (*)(), kComponentClasses> _creators{};
};

} // namespace kite::studio
