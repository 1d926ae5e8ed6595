#pragma once

#include "base/Data.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "base/WeakRef.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBCursor.h"
#include "builder/KBNodeProperty.h"
#include "builder/KBOwnerProtocols.h"
#include "math/Geometry.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kite {
class Node;
class Scene;
class SpriteFrame;
} // namespace kite

namespace kite::builder {

class KBKeyframe;
class KBSequence;
class NodeLoader;
class NodeLoaderLibrary;

// Every document root of one load, mapped to its manager (values retained).
using KBAnimationManagerMap = Map<Node*, KBAnimationManager*>;

// Where documents come from: given a file name (root path and ".kbi" included), the full path
// that identifies it and its bytes (empty when it cannot be read).
struct KBDocument {
    std::string fullPath;
    std::shared_ptr<Data> data;
};
using KBDocumentSource = std::function<KBDocument(const std::string& fileName)>;

// Reads one binary scene document (.kbi) into a node tree with one animation manager per
// document; embedded documents are read by a child reader, one per nesting depth, kept for the
// next document at its depth.
class KBReader : public Ref {
public:
    // Embedded documents nest at most this deep.
    static constexpr int kMaxDocumentDepth = 16;
    // Node records nest at most this deep, embedded documents included.
    static constexpr int kMaxNodeDepth = 512;
    // One load reads at most this many embedded documents.
    static constexpr int kMaxEmbeddedDocuments = 1024;
    // The format's version.
    static constexpr int kVersion = 5;

    // Retains the library; the other three are not retained (those that are also Refs are
    // watched and no longer called once they die).
    KBReader(NodeLoaderLibrary* library, KBMemberVariableAssigner* assigner = nullptr,
             KBSelectorResolver* resolver = nullptr, NodeLoaderListener* listener = nullptr);
    // A child reader for an embedded document: shares the parent's library, callbacks, root
    // path, document source, the set of documents being loaded, and copies its sprite sheets.
    explicit KBReader(KBReader* parent);
    KBReader();
    ~KBReader() override;

    bool init();

    // Loading. Null on any failure, after one log line for a document that is not readable.
    Node* readNodeGraphFromFile(const char* fileName, Ref* owner = nullptr);
    Node* readNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize);
    Node* readNodeGraphFromData(std::shared_ptr<Data> data, Ref* owner, const Size& parentSize);
    Scene* createSceneWithNodeGraphFromFile(const char* fileName);
    Scene* createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner);
    Scene* createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize);
    Node* readFileWithCleanUp(bool cleanUp, std::shared_ptr<KBAnimationManagerMap> managers);

    // Sections.
    bool readHeader();
    bool readStringCache();
    bool readSequences();
    Node* readNodeGraph(Node* parent);
    KBKeyframe* readKeyframe(int propertyType);
    bool readCallbackKeyframesForSeq(KBSequence* sequence);
    bool readSoundKeyframesForSeq(KBSequence* sequence);
    void cleanUpNodeGraph(Node* node);

    // Primitive readers, for the node loaders.
    int readInt(bool sign) { return _cursor.readInt(sign); }
    float readFloat() { return _cursor.readFloat(); }
    bool readBool() { return _cursor.readBool(); }
    unsigned char readByte() { return _cursor.readByte(); }
    std::string readUTF8() { return _cursor.readUTF8(); }
    // A string-table index; an index outside the table fails the load.
    std::string readCachedString() { return readCachedStringRef(); }
    // The same without the copy: valid while the reader lives; empty after a failure.
    const std::string& readCachedStringRef();
    // A string-table index, -1 (after the failure) when outside the table.
    int readStringIndex() {
        int index = _cursor.readInt(false);
        if (!hasFailed() && index >= 0 && static_cast<size_t>(index) < _stringCache.size()) return index;
        return refuseStringIndex(index);
    }
    // The node property a string-table entry names, for an index readStringIndex gave.
    KBNodeProperty nodePropertyAt(int index) const { return _nodeProperties[static_cast<size_t>(index)]; }
    bool getBit() { return _cursor.getBit(); }

    // Failure: the first reason is kept and logged once when the document's read ends; every
    // read after it gives 0 or empty.
    void fail(const std::string& message);
    bool hasFailed() const { return _failed || _cursor.failed(); }
    // The reason, empty while nothing failed.
    std::string getFailure() const;

    // Names read from a document (before the root path goes in front) that are absolute or
    // climb out with ".." are refused: false after a log line.
    bool acceptDocumentName(const std::string& name) const;

    // Embedded documents: reads the document `fileName` (root path and ".kbi" included) with a
    // child reader; null when missing, refused, nested too deep, already being loaded or
    // unreadable. `containerSize` becomes the child's root container size.
    Node* readEmbeddedDocument(const std::string& fileName, const Size& containerSize);
    // The child reader kept for the next embedded document, null when none is kept.
    KBReader* getKeptChildReader() const { return _childReader; }
    // The frame of a sprite-frame value: with no sheet a frame over the whole image `file`,
    // else the frame named `file` of the sheet (added once per load). Names get the root path.
    SpriteFrame* loadSpriteFrame(const std::string& sheet, const std::string& file);

    // Accessors.
    Ref* getOwner() const { return _owner; }
    KBAnimationManager* getAnimationManager() const { return _animationManager; }
    void setAnimationManager(KBAnimationManager* manager);
    std::shared_ptr<KBAnimationManagerMap> getAnimationManagers() const { return _animationManagers; }
    void setAnimationManagers(std::shared_ptr<KBAnimationManagerMap> managers);
    // Null between node records.
    std::set<std::string>* getAnimatedProperties() const { return _animatedProperties; }
    std::set<std::string>& getLoadedSpriteSheet() { return _loadedSpriteSheets; }
    NodeLoaderLibrary* getNodeLoaderLibrary() const { return _nodeLoaderLibrary; }
    // Null once a watched callback object has died.
    KBSelectorResolver* getKBSelectorResolver() const;
    KBMemberVariableAssigner* getKBMemberVariableAssigner() const;
    NodeLoaderListener* getNodeLoaderListener() const;
    const std::string& getKBRootPath() const { return _kbRootPath; }
    void setKBRootPath(const char* rootPath);
    bool isJSControlled() const { return _jsControlled; }
    const std::vector<std::string>& getStringCache() const { return _stringCache; }
    KBCursor& getCursor() { return _cursor; }

    // Documents come from the file utilities unless a source is set; child readers inherit it.
    void setDocumentSource(KBDocumentSource source);
    const KBDocumentSource& getDocumentSource() const { return _documentSource; }
    // How deep this reader's document is embedded (0: the top document).
    int getDocumentDepth() const { return _documentDepth; }

    // Script-controlled bookkeeping.
    void addOwnerOutletName(const std::string& name);
    void addOwnerOutletNode(Node* node);
    ValueVector getOwnerOutletNames() const;
    Vector<Node*>& getOwnerOutletNodes() { return _ownerOutletNodes; }
    void addOwnerCallbackName(const std::string& name);
    void addOwnerCallbackNode(Node* node);
    void addOwnerCallbackControlEvents(int controlEvents);
    ValueVector getOwnerCallbackNames() const;
    Vector<Node*>& getOwnerCallbackNodes() { return _ownerCallbackNodes; }
    ValueVector& getOwnerCallbackControlEvents() { return _ownerCallbackControlEvents; }
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(Node* node);
    void addDocumentCallbackControlEvents(int controlEvents);
    Vector<Node*>& getNodesWithAnimationManagers() { return _nodesWithAnimationManagers; }
    Vector<KBAnimationManager*>& getAnimationManagersForNodes() { return _animationManagersForNodes; }

    // Class-wide.
    static void setResolutionScale(float scale);
    static float getResolutionScale();
    static std::string lastPathComponent(const char* path);
    static std::string deletePathExtension(const char* path);
    static bool endsWith(const char* text, const char* suffix);

private:
    void setOwner(Ref* owner);
    // Takes the document's bytes; clears the string table and what was made from it.
    void startData(std::shared_ptr<Data> data);
    // The reader of the next embedded document: the kept child, else a new one.
    KBReader* takeChildReader();
    // Keeps the child for the next document unless one is kept or something else holds it.
    void keepChildReader(KBReader* child);
    void dropChildReader();
    // A child's state for the next document of `parent`, and what it lets go of after it: its
    // manager, owner and outlet and callback lists, so that it holds nothing of the document.
    void beginEmbeddedDocument(KBReader* parent, const Size& containerSize);
    void endEmbeddedDocument();
    Node* readNodeRecord(Node* parent);
    // The embedded root that takes the place of a placeholder; null when it has none.
    Node* takeEmbeddedRoot(Node* placeholder);
    void assignCustomProperties(Node* node, const ValueMap& customProperties);
    // The record's custom properties, its children and the listeners; null after a failure.
    Node* finishNodeRecord(Node* node, NodeLoader* loader, bool nodeListens, bool embedded);
    void failNoNode(const std::string& className);
    void readAnimatedProperties(Node* node);
    Ref* targetFor(int targetType) const;
    void assignMemberVariable(Node* node, int assignmentType, const std::string& name);
    KBDocument loadDocument(const std::string& fileName) const;
    void logFailureOnce();
    // Fails the load for an index outside the table (unless it failed already); -1.
    int refuseStringIndex(int index);
    NodeLoader* loaderForClass(int stringIndex) {
        size_t index = static_cast<size_t>(stringIndex);
        if (_loaderByString.size() == _stringCache.size() && _loaderByString[index])
            return _loaderByString[index];
        return findLoaderForClass(stringIndex);
    }
    NodeLoader* findLoaderForClass(int stringIndex);

    KBCursor _cursor;
    std::vector<std::string> _stringCache;
    // The node property each string-table entry names.
    std::vector<KBNodeProperty> _nodeProperties;
    // The loader of each class name in the string table, looked up on first use.
    std::vector<NodeLoader*> _loaderByString;
    std::set<std::string> _loadedSpriteSheets;
    Ref* _owner = nullptr;
    KBAnimationManager* _animationManager = nullptr;
    std::shared_ptr<KBAnimationManagerMap> _animationManagers;
    // Points at the set below while a node record is read.
    std::set<std::string>* _animatedProperties = nullptr;
    std::set<std::string> _animatedPropertiesOfNode;
    NodeLoaderLibrary* _nodeLoaderLibrary = nullptr;
    NodeLoaderListener* _nodeLoaderListener = nullptr;
    KBMemberVariableAssigner* _memberVariableAssigner = nullptr;
    KBSelectorResolver* _selectorResolver = nullptr;
    std::vector<std::string> _ownerOutletNames;
    Vector<Node*> _ownerOutletNodes;
    Vector<Node*> _nodesWithAnimationManagers;
    Vector<KBAnimationManager*> _animationManagersForNodes;
    std::vector<std::string> _ownerCallbackNames;
    Vector<Node*> _ownerCallbackNodes;
    ValueVector _ownerCallbackControlEvents;
    std::string _kbRootPath;
    bool _jsControlled = false;

    // Watches over the unretained callback objects that are Refs.
    WeakRef<Ref> _listenerRef;
    WeakRef<Ref> _assignerRef;
    WeakRef<Ref> _resolverRef;
    bool _listenerIsRef = false;
    bool _assignerIsRef = false;
    bool _resolverIsRef = false;

    KBDocumentSource _documentSource;
    // Shared by the readers of one load.
    struct LoadState {
        // Full paths of the documents being read, outermost first: the first `depth` entries
        // (the others keep their storage for the next path).
        std::vector<std::string> inProgress;
        size_t depth = 0;
        int embeddedDocuments = 0;

        bool isInProgress(const std::string& path) const;
        void enter(const std::string& path);
        void leave() { --depth; }
    };
    std::shared_ptr<LoadState> _load;
    // Held; reads the embedded documents of this reader's document.
    KBReader* _childReader = nullptr;
    int _documentDepth = 0;
    int _nodeDepth = 0;
    bool _failed = false;
    bool _failureLogged = false;
    std::string _failure;
};

} // namespace kite::builder
