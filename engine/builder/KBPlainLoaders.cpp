/*
 * Compares the loader's exact dynamic type with five classes; a subclass gives false, since its
 * overrides might read the document while making the node.
 */
#include "builder/KBPlainLoaders.h"

#include "builder/KBFileLoader.h"
#include "builder/LayerLoader.h"
#include "builder/NodeLoader.h"
#include "builder/SpriteLoader.h"

#include <typeinfo>

namespace kite::builder {

bool isPlainLoader(const NodeLoader& loader) {
    const std::type_info& type = typeid(loader);
    return type == typeid(NodeLoader) || type == typeid(LayerLoader) || type == typeid(LayerColorLoader) ||
           type == typeid(SpriteLoader) || type == typeid(KBFileLoader);
}

} // namespace kite::builder
