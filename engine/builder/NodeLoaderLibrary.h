#pragma once

#include "base/Ref.h"

#include <map>
#include <string>

namespace kite::builder {

class NodeLoader;

// Maps the class names written in documents to node loaders; every stored loader is retained.
class NodeLoaderLibrary : public Ref {
public:
    // The shared library, made with the default loaders on first use.
    static NodeLoaderLibrary* getInstance();
    // A new autoreleased, empty library.
    static NodeLoaderLibrary* create();

    NodeLoaderLibrary() = default;
    // purge(true).
    ~NodeLoaderLibrary() override;

    // The default loaders, in their order.
    void registerDefaultNodeLoaders();
    // Stores the loader only when the name is not yet registered; the earlier one stays.
    void registerNodeLoader(const char* className, NodeLoader* loader);
    // Null when the name was never registered.
    NodeLoader* getNodeLoader(const char* className) const;
    // Releases every loader when asked, then forgets them all.
    void purge(bool releaseNodeLoaders);

    size_t size() const { return _nodeLoaders.size(); }

private:
    std::map<std::string, NodeLoader*> _nodeLoaders;
};

} // namespace kite::builder
