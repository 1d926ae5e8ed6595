#pragma once

#include "scene/SceneFixture.h"
#include "scene/SceneReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {

// Scene texts whose members sit where the binary form looks for them, so that one text serves
// both forms. A game object: "classname" at child 1, "gameobjects" at 12, "components" at 13, then
// the properties (a list of members, e.g. R"("x": 1, "objecttag": 2)"). The root: "gameobjects"
// at 11, "Triggers" at 13, "components" at 15, then the properties.
namespace scenetext {
std::string object(const std::string& properties, const std::string& components = "",
                   const std::string& children = "");
std::string root(const std::string& properties, const std::string& children,
                 const std::string& components = "", const std::string& triggers = "");
// Component entries (file data at child 4, at 3 for the attribute). An empty name writes none.
std::string sprite(const std::string& path, const std::string& name = "");
std::string attribute(const std::string& path, const std::string& name = "");
// The controller reads nothing: it keeps the name "CCComController".
std::string controller();
} // namespace scenetext

// The scene fixture (running scene, resource folder first in the search paths, recording audio
// engine) with scene loading; the reader is destroyed after each test.
class SceneReaderTest : public SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scene text written as "scene.json", or in its binary form as "scene.csb", and read by
    // its relative name.
    Node* load(bool binary, const std::string& text,
               studio::SceneReader::AttachComponentType attach = studio::SceneReader::NEW_NODE);

    studio::SceneReader* reader() const { return studio::SceneReader::getInstance(); }
};

// The same cases for the JSON and the binary form (the parameter: binary).
class SceneFormTest : public SceneReaderTest, public ::testing::WithParamInterface<bool> {};

} // namespace kite::test
