/*
 * Makes a placeholder for each embedded document and stores the document's root in it, passing any
 * other node or property name on to the base loader.
 */
#include "builder/KBFileLoader.h"

#include "base/CreateAutoreleased.h"
#include "builder/KBFile.h"
#include "builder/LoaderPropertyNames.h"

#include <typeinfo>

namespace kite::builder {

KBFileLoader* KBFileLoader::create() {
    return createAutoreleased<KBFileLoader>([](KBFileLoader*) { return true; });
}

Node* KBFileLoader::createNode(Node*, KBReader*) {
    return KBFile::create();
}

// Compares the exact class, so a derived loader answers NONE and keeps the virtual parse and
// handle calls that it may override.
KBDirectProperties KBFileLoader::directProperties() const {
    return typeid(*this) == typeid(KBFileLoader) ? KBDirectProperties::NODE : KBDirectProperties::NONE;
}

void KBFileLoader::onHandlePropTypeKBFile(Node* node, Node* parent, const char* propertyName,
                                          Node* kbFileNode, KBReader* reader) {
    auto* file = dynamic_cast<KBFile*>(node);
    if (file && isPropertyName(propertyName, "kbFile")) {
        file->setKBFileNode(kbFileNode);
    } else {
        NodeLoader::onHandlePropTypeKBFile(node, parent, propertyName, kbFileNode, reader);
    }
}

} // namespace kite::builder
