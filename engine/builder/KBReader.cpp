/*
 * Turns the bytes of a .kbi document into a node tree. A load copies the bytes into the cursor,
 * reads header, string table, sequences and node graph in that order, then starts the autoplay
 * sequence and sets the collected animation managers as user objects of their nodes. Strings are
 * referred to by index, so the table has to be filled before the nodes are read. Failures stick
 * until the next startData, which lets readFileWithCleanUp test for them after several steps. A
 * reader built from a parent takes over its load state and collaborators but has its own animation
 * manager.
 */
#include "builder/KBReader.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "builder/KBUnits.h"
#include "builder/NodeLoaderLibrary.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"

#include <cstring>

namespace kite::builder {

namespace {

// The interfaces do not derive from Ref, so this casts across to the Ref side of the object; null
// when its class has none.
template <class T>
Ref* asRef(T* object) {
    return object ? dynamic_cast<Ref*>(object) : nullptr;
}

Size windowSize() {
    Director* director = Director::getInstance();
    return director ? director->getWinSize() : Size();
}

} // namespace

// The collaborators are kept as raw pointers. For one that is also a Ref, a handle and a flag are
// kept beside it, so that the getters can tell a Ref that is gone from an object that never was
// one.
KBReader::KBReader(NodeLoaderLibrary* library, KBMemberVariableAssigner* assigner,
                   KBSelectorResolver* resolver, NodeLoaderListener* listener)
    : _nodeLoaderLibrary(library), _nodeLoaderListener(listener), _memberVariableAssigner(assigner),
      _selectorResolver(resolver) {
    if (_nodeLoaderLibrary) _nodeLoaderLibrary->retain();
    if (Ref* ref = asRef(listener)) {
        _listenerRef.reset(ref);
        _listenerIsRef = true;
    }
    if (Ref* ref = asRef(assigner)) {
        _assignerRef.reset(ref);
        _assignerIsRef = true;
    }
    if (Ref* ref = asRef(resolver)) {
        _resolverRef.reset(ref);
        _resolverIsRef = true;
    }
    init();
}

// For an embedded document: the document depth goes up by one while the node depth carries on from
// the parent's. The owner and the string table are not taken over. The library is retained again
// because each reader's destructor releases it.
KBReader::KBReader(KBReader* parent)
    : _loadedSpriteSheets(parent->_loadedSpriteSheets), _nodeLoaderLibrary(parent->_nodeLoaderLibrary),
      _nodeLoaderListener(parent->_nodeLoaderListener),
      _memberVariableAssigner(parent->_memberVariableAssigner), _selectorResolver(parent->_selectorResolver),
      _kbRootPath(parent->_kbRootPath), _listenerRef(parent->_listenerRef),
      _assignerRef(parent->_assignerRef), _resolverRef(parent->_resolverRef),
      _listenerIsRef(parent->_listenerIsRef), _assignerIsRef(parent->_assignerIsRef),
      _resolverIsRef(parent->_resolverIsRef), _documentSource(parent->_documentSource), _load(parent->_load),
      _documentDepth(parent->_documentDepth + 1), _nodeDepth(parent->_nodeDepth) {
    if (_nodeLoaderLibrary) _nodeLoaderLibrary->retain();
    init();
}

KBReader::KBReader() {
    init();
}

KBReader::~KBReader() {
    dropChildReader();
    if (_owner) _owner->release();
    if (_nodeLoaderLibrary) _nodeLoaderLibrary->release();
    _ownerOutletNames.clear();
    _ownerCallbackNames.clear();
    _stringCache.clear();
    _nodeProperties.clear();
    setAnimationManager(nullptr);
}

// The setter retains the manager, so the reference from new is released here and the reader is
// left with exactly one.
bool KBReader::init() {
    auto* manager = new KBAnimationManager();
    setAnimationManager(manager);
    manager->release();
    _animationManager->setRootContainerSize(windowSize());
    return true;
}

// Retains the new manager before releasing the old. Null is for the destructor: loading uses the
// manager without a check.
void KBReader::setAnimationManager(KBAnimationManager* manager) {
    if (manager == _animationManager) return;
    if (manager) manager->retain();
    if (_animationManager) _animationManager->release();
    _animationManager = manager;
}

void KBReader::setAnimationManagers(std::shared_ptr<KBAnimationManagerMap> managers) {
    _animationManagers = std::move(managers);
}

void KBReader::setOwner(Ref* owner) {
    if (owner == _owner) return;
    if (owner) owner->retain();
    if (_owner) _owner->release();
    _owner = owner;
}

// Null once a resolver that is a Ref has gone; one that is not a Ref is returned as given, and its
// lifetime is the caller's concern. The next two getters follow the same rule.
KBSelectorResolver* KBReader::getKBSelectorResolver() const {
    return _resolverIsRef && !_resolverRef ? nullptr : _selectorResolver;
}

KBMemberVariableAssigner* KBReader::getKBMemberVariableAssigner() const {
    return _assignerIsRef && !_assignerRef ? nullptr : _memberVariableAssigner;
}

NodeLoaderListener* KBReader::getNodeLoaderListener() const {
    return _listenerIsRef && !_listenerRef ? nullptr : _nodeLoaderListener;
}

void KBReader::setKBRootPath(const char* rootPath) {
    _kbRootPath = rootPath ? rootPath : "";
    // The kept child has the old path.
    dropChildReader();
}

void KBReader::setDocumentSource(KBDocumentSource source) {
    _documentSource = std::move(source);
    // A child reader copies the source when it is built, so a kept one would go on using the old
    // source.
    dropChildReader();
}

// Loading.

Node* KBReader::readNodeGraphFromFile(const char* fileName, Ref* owner) {
    return readNodeGraphFromFile(fileName, owner, windowSize());
}

// Appends the extension when it is missing: "menu" becomes "menu.kbi", and "menu.kbi" stays. Each
// call starts a new load state, and the document's path is entered in it for as long as its data
// is being read.
Node* KBReader::readNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize) {
    if (fileName == nullptr || fileName[0] == '\0') return nullptr;
    std::string name = fileName;
    if (!endsWith(name.c_str(), ".kbi")) name += ".kbi";
    KBDocument document = loadDocument(name);
    _load = std::make_shared<LoadState>();
    _load->enter(document.fullPath);
    Node* root = readNodeGraphFromData(document.data, owner, parentSize);
    _load->leave();
    return root;
}

// Keeps the load state that the file variant has just set up, or makes one when called directly.
// The owner and container size reach the manager before any node is read.
Node* KBReader::readNodeGraphFromData(std::shared_ptr<Data> data, Ref* owner, const Size& parentSize) {
    startData(std::move(data));
    if (!_load) _load = std::make_shared<LoadState>();
    _load->embeddedDocuments = 0;
    setOwner(owner);
    _animationManager->setRootContainerSize(parentSize);
    _animationManager->setOwner(_owner);
    auto managers = std::make_shared<KBAnimationManagerMap>();
    Node* root = readFileWithCleanUp(true, managers);
    if (root == nullptr) {
        // The reader may share this map through _animationManagers, so it is emptied rather than
        // just let go.
        managers->clear();
        return nullptr;
    }
    // An id of -1 means that no sequence plays by itself.
    if (_animationManager->getAutoPlaySequenceId() != -1) {
        _animationManager->runAnimationsForSequenceIdTweenDuration(_animationManager->getAutoPlaySequenceId(),
                                                                   0);
    }
    // Done after the read, because cleanUpNodeGraph has cleared the user objects in the tree. For
    // script-controlled documents the two lists grow together: entry i of one belongs to entry i
    // of the other.
    for (auto& [node, manager] : *managers) {
        node->setUserObject(manager);
        if (_jsControlled) {
            _nodesWithAnimationManagers.pushBack(node);
            _animationManagersForNodes.pushBack(manager);
        }
    }
    return root;
}

Scene* KBReader::createSceneWithNodeGraphFromFile(const char* fileName) {
    return createSceneWithNodeGraphFromFile(fileName, nullptr, windowSize());
}

Scene* KBReader::createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner) {
    return createSceneWithNodeGraphFromFile(fileName, owner, windowSize());
}

// A failed load still gives a scene, just without a child.
Scene* KBReader::createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize) {
    Node* root = readNodeGraphFromFile(fileName, owner, parentSize);
    Scene* scene = Scene::create();
    if (scene && root) scene->addChild(root);
    return scene;
}

// Clears everything derived from the previous document, the failure included. Null data or a size
// of zero or less becomes an empty document, which readHeader refuses.
void KBReader::startData(std::shared_ptr<Data> data) {
    const unsigned char* bytes = data ? data->getBytes() : nullptr;
    size_t size = data && data->getSize() > 0 ? static_cast<size_t>(data->getSize()) : 0;
    _cursor.reset(bytes, size);
    _stringCache.clear();
    _nodeProperties.clear();
    // findLoaderForClass rebuilds this list only when its size differs from the table's. Without
    // the clear, two documents of 40 strings each would share loaders by index, whatever the class
    // names.
    _loaderByString.clear();
    _failed = false;
    _failureLogged = false;
    _failure.clear();
}

Node* KBReader::readFileWithCleanUp(bool cleanUp, std::shared_ptr<KBAnimationManagerMap> managers) {
    if (!readHeader()) {
        logFailureOnce();
        return nullptr;
    }
    // The results of these two reads are not tested here, since a failure in either sticks and is
    // caught by hasFailed before the node graph is read.
    readStringCache();
    readSequences();
    setAnimationManagers(std::move(managers));
    Node* root = hasFailed() ? nullptr : readNodeGraph(nullptr);
    // A failure part way can still leave a root in hand; it is dropped, so callers get a complete
    // tree or null.
    if (hasFailed()) {
        logFailureOnce();
        return nullptr;
    }
    if (root && _animationManagers) _animationManagers->insert(root, _animationManager);
    if (root && cleanUp) cleanUpNodeGraph(root);
    return root;
}

void KBReader::cleanUpNodeGraph(Node* node) {
    if (node->getUserObject()) node->setUserObject(nullptr);
    for (Node* child : node->getChildren()) cleanUpNodeGraph(child);
}

// Failure.

void KBReader::fail(const std::string& message) {
    // The first failure stands, so the message tells where reading first went wrong.
    if (hasFailed()) return;
    _failed = true;
    _failure = message;
}

// The reader's own message comes before the cursor's. A cursor failure reads, for instance,
// "KBReader: corrupt document: a string past the end of the data at byte 12".
std::string KBReader::getFailure() const {
    if (_failed) return _failure;
    if (_cursor.failed()) {
        return std::string("KBReader: corrupt document: ") + _cursor.failure() + " at byte " +
               std::to_string(_cursor.currentByte());
    }
    return {};
}

void KBReader::logFailureOnce() {
    if (_failureLogged || !hasFailed()) return;
    _failureLogged = true;
    log("%s", getFailure().c_str());
}

// Header, strings.

bool KBReader::readHeader() {
    // Empty or short data and a wrong first word return false without recording a message, unlike
    // a wrong version.
    if (!_cursor.hasBytes()) return false;
    if (_cursor.remaining() < 4) return false;
    if (_cursor.readWord32() != 0x63636269u) return false;
    int version = _cursor.readInt(false);
    if (_cursor.failed()) return false;
    if (version != kVersion) {
        fail("WARNING! Incompatible kbi file version (file: " + std::to_string(version) +
             " reader: " + std::to_string(kVersion) + ")");
        return false;
    }
    _jsControlled = _cursor.readBool();
    _animationManager->setJSControlled(_jsControlled);
    return !_cursor.failed();
}

bool KBReader::readStringCache() {
    // The count is unsigned but arrives as an int: 4294967295 is returned as -1, and the casts
    // restore it so that checkCount can refuse it.
    int count = _cursor.readInt(false);
    // Each entry has at least its two length bytes.
    if (!_cursor.checkCount(static_cast<uint32_t>(count), 2)) return false;
    // The count is now bounded by the data, at two bytes an entry: ten bytes left allow at most
    // five, so a corrupt count cannot ask for a huge reserve.
    _stringCache.reserve(static_cast<uint32_t>(count));
    _nodeProperties.reserve(static_cast<uint32_t>(count));
    for (uint32_t i = 0; i < static_cast<uint32_t>(count) && !_cursor.failed(); ++i) {
        _stringCache.push_back(_cursor.readUTF8());
        // Pushed together with the string, so one index serves both lists.
        _nodeProperties.push_back(nodePropertyNamed(_stringCache.back()));
    }
    return !_cursor.failed();
}

// Returns -1 in every case, which callers take as no string. An earlier failure keeps its message.
int KBReader::refuseStringIndex(int index) {
    if (hasFailed()) return -1;
    fail("KBReader: string index " + std::to_string(static_cast<uint32_t>(index)) +
         " outside the string table of " + std::to_string(_stringCache.size()));
    return -1;
}

// The reference points into the string table and is valid until startData clears it; a refused
// index gives a static empty string.
const std::string& KBReader::readCachedStringRef() {
    static const std::string kEmpty;
    int index = readStringIndex();
    return index < 0 ? kEmpty : _stringCache[static_cast<size_t>(index)];
}

// Looks a class up in the library once per string index and remembers the loader. The index must
// lie within the table, as it is not checked here. A null result is not remembered, so the library
// is asked again next time.
NodeLoader* KBReader::findLoaderForClass(int stringIndex) {
    if (_nodeLoaderLibrary == nullptr) return nullptr;
    if (_loaderByString.size() != _stringCache.size()) _loaderByString.assign(_stringCache.size(), {});
    NodeLoader*& loader = _loaderByString[static_cast<size_t>(stringIndex)];
    if (loader == nullptr)
        loader = _nodeLoaderLibrary->getNodeLoader(_stringCache[static_cast<size_t>(stringIndex)].c_str());
    return loader;
}

// Script-controlled bookkeeping.

void KBReader::addOwnerOutletName(const std::string& name) {
    _ownerOutletNames.push_back(name);
}

void KBReader::addOwnerOutletNode(Node* node) {
    if (node) _ownerOutletNodes.pushBack(node);
}

ValueVector KBReader::getOwnerOutletNames() const {
    ValueVector names;
    names.reserve(_ownerOutletNames.size());
    for (const std::string& name : _ownerOutletNames) names.emplace_back(name);
    return names;
}

void KBReader::addOwnerCallbackName(const std::string& name) {
    _ownerCallbackNames.push_back(name);
}

void KBReader::addOwnerCallbackNode(Node* node) {
    if (node) _ownerCallbackNodes.pushBack(node);
}

void KBReader::addOwnerCallbackControlEvents(int controlEvents) {
    _ownerCallbackControlEvents.emplace_back(controlEvents);
}

ValueVector KBReader::getOwnerCallbackNames() const {
    ValueVector names;
    names.reserve(_ownerCallbackNames.size());
    for (const std::string& name : _ownerCallbackNames) names.emplace_back(name);
    return names;
}

// Callbacks bound to the document go to its animation manager, while those bound to the owner stay
// in the reader.
void KBReader::addDocumentCallbackName(const std::string& name) {
    _animationManager->addDocumentCallbackName(name);
}

void KBReader::addDocumentCallbackNode(Node* node) {
    _animationManager->addDocumentCallbackNode(node);
}

void KBReader::addDocumentCallbackControlEvents(int controlEvents) {
    _animationManager->addDocumentCallbackControlEvents(
        static_cast<extension::Control::EventType>(controlEvents));
}

// Class-wide.

void KBReader::setResolutionScale(float scale) {
    // The qualifier is needed: the plain name would find this member and call itself without end.
    builder::setResolutionScale(scale);
}

float KBReader::getResolutionScale() {
    return resolutionScale();
}

// "ui/menu.kbi" gives "menu.kbi"; a path ending in a slash gives an empty string, as does null.
std::string KBReader::lastPathComponent(const char* path) {
    std::string text = path ? path : "";
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// "ui/menu.kbi" gives "ui/menu"; text without a dot comes back unchanged.
std::string KBReader::deletePathExtension(const char* path) {
    std::string text = path ? path : "";
    size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

bool KBReader::endsWith(const char* text, const char* suffix) {
    if (!text || !suffix) return false;
    size_t textLength = std::strlen(text);
    size_t suffixLength = std::strlen(suffix);
    // The lengths are compared first, so the pointer never falls before the text. For "menu.kbi"
    // and ".kbi" the comparison starts at 8 - 4 = 4.
    return textLength >= suffixLength && std::strcmp(text + textLength - suffixLength, suffix) == 0;
}

} // namespace kite::builder
