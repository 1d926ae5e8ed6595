/*
 * Builds the surroundings in which a document can be read from memory, and takes them down again.
 * Documents given to put are kept as bytes; a reader from newReader looks embedded documents up
 * there and records the names it asks for, while read hands the main document over directly. The
 * latest reader that read made stays in the reader field, so a test can examine its state after
 * the load.
 */
#include "builder/KbiFixture.h"

#include "2d/sprites/SpriteFrameCache.h"
#include "core/GLView.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"
#include "support/HeadlessScene.h"

namespace kite::test {

void KbiTest::SetUp() {
    ASSERT_TRUE(context.isReady());
    scene = runHeadlessScene(context, stepper, kWidth, kHeight);
    ASSERT_NE(scene, nullptr);
    library = new builder::NodeLoaderLibrary();
    library->registerNodeLoader("CCNode", builder::NodeLoader::create());
}

void KbiTest::TearDown() {
    library->release();
    // The resolution scale and the caches outlive a single test, so they are reset here to keep
    // one test from influencing the next.
    builder::KBReader::setResolutionScale(1.0f);
    SpriteFrameCache::destroyInstance();
    stepper.purge();
    DrawPrimitives::free();
    GLProgramCache::destroyInstance();
}

builder::KBReader* KbiTest::newReader(builder::KBMemberVariableAssigner* assigner,
                                      builder::KBSelectorResolver* resolver,
                                      builder::NodeLoaderListener* listener) {
    auto* made = new builder::KBReader(library, assigner, resolver, listener);
    made->autorelease();
    // The source works on the fixture's own map and list through this, so a reader must not ask
    // for documents once the fixture is gone.
    made->setDocumentSource([this](const std::string& name) {
        asked.push_back(name);
        builder::KBDocument document;
        document.fullPath = "mem:" + name;
        auto found = documents.find(name);
        // A name that was not put yields a document with empty data.
        document.data = kbiData(found == documents.end() ? std::vector<uint8_t>{} : found->second);
        return document;
    });
    return made;
}

Node* KbiTest::read(const std::vector<uint8_t>& bytes, Ref* owner) {
    reader = newReader();
    return reader->readNodeGraphFromData(kbiData(bytes), owner, Size(kWidth, kHeight));
}

Node* KbiTest::read(const KbiDocument& document, Ref* owner) {
    return read(document.bytes(), owner);
}

void KbiTest::put(const std::string& name, const KbiDocument& document) {
    documents[name] = document.bytes();
}

KbiNode kbiNode(std::vector<KbiProperty> properties, std::vector<KbiNode> children,
                const std::string& className) {
    KbiNode node;
    node.className = className;
    node.properties = std::move(properties);
    node.children = std::move(children);
    return node;
}

} // namespace kite::test
