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

namespace kite::builder {

bool KBReader::acceptDocumentName(const std::string& name) const {
    const bool driveLetter = name.size() > 1 && name[1] == ':';
    const bool refused = driveLetter || !studio::isRelativeDocumentName(name);
    if (refused) log("KBReader: refused the file name \"%s\" (absolute or with \"..\")", name.c_str());
    return !refused;
}

KBDocument KBReader::loadDocument(const std::string& fileName) const {
    if (_documentSource) {
        KBDocument document = _documentSource(fileName);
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
    ++_load->embeddedDocuments;
    KBDocument document = loadDocument(fileName);
    if (_load->inProgress.count(document.fullPath) != 0) {
        log("KBReader: \"%s\" embeds itself", fileName.c_str());
        return nullptr;
    }

    auto* child = new KBReader(this);
    child->autorelease();
    child->_animationManager->setRootContainerSize(containerSize);
    child->startData(document.data);
    child->setOwner(_owner);
    child->_animationManager->setOwner(_owner);

    _load->inProgress.insert(document.fullPath);
    Node* root = child->readFileWithCleanUp(false, _animationManagers);
    _load->inProgress.erase(document.fullPath);

    KBAnimationManager* childManager = child->_animationManager;
    if (root && childManager->getAutoPlaySequenceId() != -1) {
        childManager->runAnimationsForSequenceIdTweenDuration(childManager->getAutoPlaySequenceId(), 0);
    }
    if (child->_jsControlled && _jsControlled && child->_owner == nullptr) {
        if (!child->_ownerCallbackNames.empty() && child->_ownerCallbackNodes.size() > 0) {
            for (size_t i = 0; i < child->_ownerCallbackNames.size(); ++i) {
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
    return root;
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
    return cache->getSpriteFrameByName(file);
}

} // namespace kite::builder
