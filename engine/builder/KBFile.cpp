/*
 * Creates autoreleased placeholders and keeps one retained reference to the embedded root;
 * retaining before releasing keeps a node alive when it is set again.
 */
#include "builder/KBFile.h"

namespace kite::builder {

KBFile* KBFile::create() {
    auto* file = new KBFile();
    if (!file->init()) {
        delete file;
        return nullptr;
    }
    file->autorelease();
    return file;
}

KBFile::~KBFile() {
    if (_kbFileNode) _kbFileNode->release();
}

void KBFile::setKBFileNode(Node* node) {
    if (node) node->retain();
    if (_kbFileNode) _kbFileNode->release();
    _kbFileNode = node;
}

} // namespace kite::builder
