#include "builder/KBFileLoader.h"

#include "base/CreateAutoreleased.h"
#include "builder/KBFile.h"
#include "builder/LoaderPropertyNames.h"

namespace kite::builder {

KBFileLoader* KBFileLoader::create() {
    return createAutoreleased<KBFileLoader>([](KBFileLoader*) { return true; });
}

Node* KBFileLoader::createNode(Node*, KBReader*) {
    return KBFile::create();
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
