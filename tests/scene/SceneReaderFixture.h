#pragma once

#include "core/GLView.h"
#include "core/Scene.h"
#include "scene/SceneReader.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"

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

// A 480 x 320 running scene and a fresh resource folder at the front of the search paths.
class SceneReaderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    void SetUp() override;
    void TearDown() override;

    // Writes a file into the resource folder; gives its path.
    std::string write(const std::string& name, const std::string& text) const;
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const;
    // A width x height PNG of one colour.
    std::string writeImage(const std::string& name, int width, int height) const;

    // The scene text written as "scene.json", or in its binary form as "scene.csb", and read by
    // its relative name.
    Node* load(bool binary, const std::string& text,
               studio::SceneReader::AttachComponentType attach = studio::SceneReader::NEW_NODE);

    studio::SceneReader* reader() const { return studio::SceneReader::getInstance(); }

    std::string folder;
    std::vector<std::string> savedSearchPaths;
    GLTestContext context{kWidth, kHeight};
    FrameStepper stepper;
    Scene* scene = nullptr;
};

// The same cases for the JSON and the binary form (the parameter: binary).
class SceneFormTest : public SceneReaderTest, public ::testing::WithParamInterface<bool> {};

} // namespace kite::test
