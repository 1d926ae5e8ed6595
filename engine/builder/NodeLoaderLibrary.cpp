/*
 * Keeps a map from names to loaders in which each entry holds one reference, taken on registration
 * and given back by purge(true).
 */
#include "builder/NodeLoaderLibrary.h"

#include "builder/NodeLoader.h"

namespace kite::builder {

NodeLoaderLibrary* NodeLoaderLibrary::create() {
    auto* library = new NodeLoaderLibrary();
    library->autorelease();
    return library;
}

NodeLoaderLibrary::~NodeLoaderLibrary() {
    purge(true);
}

void NodeLoaderLibrary::registerNodeLoader(const char* className, NodeLoader* loader) {
    if (loader == nullptr) return;
    std::string key = className ? className : "";
    // Tested before the retain, so a duplicate name takes no reference.
    if (_nodeLoaders.count(key) != 0) return;
    loader->retain();
    _nodeLoaders.emplace(std::move(key), loader);
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const char* className) const {
    auto found = _nodeLoaders.find(className ? className : "");
    return found == _nodeLoaders.end() ? nullptr : found->second;
}

void NodeLoaderLibrary::purge(bool releaseNodeLoaders) {
    if (releaseNodeLoaders) {
        // Balances the retain in registerNodeLoader; purge(false) clears the map without giving
        // these references back.
        for (auto& entry : _nodeLoaders) entry.second->release();
    }
    _nodeLoaders.clear();
}

} // namespace kite::builder
