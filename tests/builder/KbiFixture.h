#pragma once

#include "builder/KBReader.h"
#include "builder/NodeLoader.h"
#include "builder/NodeLoaderLibrary.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "kit/KbiWriter.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kite::test {

// A 480 x 320 running scene, a library with a plain-node loader under "CCNode", and an
// in-memory set of documents that readers made by the fixture take embedded documents from.
class KbiTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    void SetUp() override;
    void TearDown() override;

    // A reader over the fixture's library and documents; autoreleased.
    builder::KBReader* newReader(builder::KBMemberVariableAssigner* assigner = nullptr,
                                 builder::KBSelectorResolver* resolver = nullptr,
                                 builder::NodeLoaderListener* listener = nullptr);
    // Reads the document with a new reader (kept in `reader`) in a 480 x 320 container.
    Node* read(const KbiDocument& document, Ref* owner = nullptr);
    Node* read(const std::vector<uint8_t>& bytes, Ref* owner = nullptr);
    // Puts a document under a name for embedded documents to find.
    void put(const std::string& name, const KbiDocument& document);

    GLTestContext context{kWidth, kHeight};
    FrameStepper stepper;
    Scene* scene = nullptr;
    builder::NodeLoaderLibrary* library = nullptr;
    builder::KBReader* reader = nullptr;
    std::map<std::string, std::vector<uint8_t>> documents;
    // Names asked of the document set, in order.
    std::vector<std::string> asked;
};

// A node document with the given properties and children.
KbiNode kbiNode(std::vector<KbiProperty> properties = {}, std::vector<KbiNode> children = {},
                const std::string& className = "CCNode");

} // namespace kite::test
