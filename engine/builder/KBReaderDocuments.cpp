/*
 * Opens documents embedded in the one being read, and turns the file and sprite-frame names a
 * document holds into loaded objects. An embedded read borrows a child reader, lends it the
 * parent's load state, lets it build its tree, copies script bookkeeping upward, and only then
 * strips the child for reuse. Readers of one load share a LoadState, so the document count and the
 * check for documents that embed themselves hold across all nesting depths.
 */
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "builder/KBReader.h"
#include "core/Director.h"
#include "core/Node.h"
#include "editor/DocumentPath.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <algorithm>

namespace kite::builder {

// A colon in second place is refused before the general check, so "C:art" fails although it has no
// slash. The size test comes first because a shorter name has no such character to read.
bool KBReader::acceptDocumentName(const std::string& name) const {
    const bool driveLetter = name.size() > 1 && name[1] == ':';
    const bool refused = driveLetter || !studio::isRelativeDocumentName(name);
    if (refused) log("KBReader: refused the file name \"%s\" (absolute or with \"..\")", name.c_str());
    return !refused;
}

KBDocument KBReader::loadDocument(const std::string& fileName) const {
    if (_documentSource) {
        KBDocument document = _documentSource(fileName);
        // A source may return no data object; an empty one stands in, so callers can use the
        // pointer without a null check.
        if (!document.data) document.data = std::make_shared<Data>();
        return document;
    }
    KBDocument document;
    FileUtils* files = FileUtils::getInstance();
    document.fullPath = files->fullPathForFilename(fileName);
    document.data = std::make_shared<Data>(files->getDataFromFile(document.fullPath));
    return document;
}

Node* KBReader::readEmbeddedDocument(const std::string& fileName, const Size& containerSize) {
    if (hasFailed()) return nullptr;
    // A reader at depth 15 may still open a child at 16; one at depth 16 may not.
    if (_documentDepth + 1 > kMaxDocumentDepth) {
        log("KBReader: \"%s\" is embedded deeper than %d documents", fileName.c_str(), kMaxDocumentDepth);
        return nullptr;
    }
    if (!_load) _load = std::make_shared<LoadState>();
    if (_load->embeddedDocuments >= kMaxEmbeddedDocuments) {
        log("KBReader: \"%s\" is past the %d embedded documents of one load", fileName.c_str(),
            kMaxEmbeddedDocuments);
        return nullptr;
    }
    // Counted before loading and never lowered here, so missing documents and refused cycles use
    // up the budget too.
    ++_load->embeddedDocuments;
    KBDocument document = loadDocument(fileName);
    // Only documents still open count, compared by full path: embedding B twice in a row works,
    // while B inside C inside B is refused.
    if (_load->isInProgress(document.fullPath)) {
        log("KBReader: \"%s\" embeds itself", fileName.c_str());
        return nullptr;
    }

    KBReader* child = takeChildReader();
    child->beginEmbeddedDocument(this, containerSize);
    child->startData(document.data);

    // Nothing returns between enter and leave, so a failed read still restores the depth.
    _load->enter(document.fullPath);
    Node* root = child->readFileWithCleanUp(false, _animationManagers);
    _load->leave();

    KBAnimationManager* childManager = child->_animationManager;
    // -1 means that no sequence plays by itself. The manager has to be used before
    // endEmbeddedDocument takes it from the child.
    if (root && childManager->getAutoPlaySequenceId() != -1) {
        childManager->runAnimationsForSequenceIdTweenDuration(childManager->getAutoPlaySequenceId(), 0);
    }
    if (child->_jsControlled && _jsControlled && child->_owner == nullptr) {
        if (!child->_ownerCallbackNames.empty() && child->_ownerCallbackNodes.size() > 0) {
            for (size_t i = 0; i < child->_ownerCallbackNames.size(); ++i) {
                // Names and nodes pair up by index, and a name without a node is dropped: three
                // names and two nodes hand over two pairs.
                if (i >= child->_ownerCallbackNodes.size()) continue;
                addOwnerCallbackName(child->_ownerCallbackNames[i]);
                addOwnerCallbackNode(child->_ownerCallbackNodes.at(i));
            }
        }
        if (!child->_ownerOutletNames.empty() && child->_ownerOutletNodes.size() > 0) {
            for (size_t i = 0; i < child->_ownerOutletNames.size(); ++i) {
                if (i >= child->_ownerOutletNodes.size()) continue;
                addOwnerOutletName(child->_ownerOutletNames[i]);
                addOwnerOutletNode(child->_ownerOutletNodes.at(i));
            }
        }
    }
    // Must follow the copying above, because it empties the child's lists.
    child->endEmbeddedDocument();
    keepChildReader(child);
    return root;
}

KBReader* KBReader::takeChildReader() {
    KBReader* child = _childReader;
    // A document read while this one is (through a loader that kept the reader) gets its own.
    _childReader = nullptr;
    // Either way the caller receives one reference, which it gives back through keepChildReader.
    return child ? child : new KBReader(this);
}

// A count of 1 means that the reference passed in is the last one. Otherwise it is released, and
// the other holder keeps the reader alive.
void KBReader::keepChildReader(KBReader* child) {
    // One that a loader or listener still holds stays theirs.
    if (_childReader == nullptr && child->getReferenceCount() == 1) {
        _childReader = child;
    } else {
        child->release();
    }
}

void KBReader::dropChildReader() {
    if (_childReader) _childReader->release();
    _childReader = nullptr;
}

void KBReader::beginEmbeddedDocument(KBReader* parent, const Size& containerSize) {
    // A reused child lost its manager in endEmbeddedDocument, so it needs a new one before the
    // lines below.
    if (_animationManager == nullptr) init();
    _animationManager->setRootContainerSize(containerSize);
    _load = parent->_load;
    // Carrying the depth over makes the node limit span documents: embedded at node depth 40, the
    // child goes on counting from 40.
    _nodeDepth = parent->_nodeDepth;
    _loadedSpriteSheets = parent->_loadedSpriteSheets;
    setOwner(parent->_owner);
    _animationManager->setOwner(_owner);
}

void KBReader::endEmbeddedDocument() {
    setAnimationManager(nullptr);
    _animationManagers.reset();
    setOwner(nullptr);
    _ownerOutletNames.clear();
    _ownerOutletNodes.clear();
    _ownerCallbackNames.clear();
    _ownerCallbackNodes.clear();
    _ownerCallbackControlEvents.clear();
    _loadedSpriteSheets.clear();
    _load.reset();
    startData(nullptr);
}

bool KBReader::LoadState::isInProgress(const std::string& path) const {
    // Entries past `depth` are leftovers of closed documents and must not match.
    return std::find(inProgress.begin(), inProgress.begin() + static_cast<ptrdiff_t>(depth), path) !=
           inProgress.begin() + static_cast<ptrdiff_t>(depth);
}

void KBReader::LoadState::enter(const std::string& path) {
    // Grows only when no old slot is free: after entering A and B and leaving B, C overwrites B's
    // slot.
    if (depth == inProgress.size()) inProgress.emplace_back();
    inProgress[depth++].assign(path);
}

SpriteFrame* KBReader::loadSpriteFrame(const std::string& sheet, const std::string& file) {
    if (sheet.empty()) {
        if (!acceptDocumentName(file)) return nullptr;
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(_kbRootPath + file);
        if (texture == nullptr) return nullptr;
        return SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
    }
    if (!acceptDocumentName(sheet)) return nullptr;
    std::string sheetPath = _kbRootPath + sheet;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (_loadedSpriteSheets.count(sheetPath) == 0) {
        cache->addSpriteFramesWithFile(sheetPath);
        _loadedSpriteSheets.insert(sheetPath);
    }
    // Here `file` is a frame name looked up in the cache, not a path, so it skips the name check.
    return cache->getSpriteFrameByName(file);
}

} // namespace kite::builder
