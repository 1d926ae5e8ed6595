/*
 * Builds scene texts as JSON strings and feeds them to the reader through files. The builders pad
 * their objects with filler members so that the names fall at fixed child positions, and insert
 * their arguments unescaped, so callers pass finished JSON fragments. load writes such a text as
 * it is or converted to the binary form, then reads it back under its relative name, which needs
 * the search path set by the base fixture.
 */
#include "SceneReaderFixture.h"

#include "base/FileUtils.h"
#include "kit/StudioBinaryWriter.h"

namespace kite::test {

namespace scenetext {

std::string object(const std::string& properties, const std::string& components,
                   const std::string& children) {
    std::string text = R"({"name": "object", "classname": "CCNode")";
    // Counting from 0, name and classname take 0 and 1 and the fillers f2 to f11 take 2 to 11,
    // which puts gameobjects at 12 and components at 13.
    for (int i = 2; i < 12; ++i) text += ", \"f" + std::to_string(i) + "\": 0";
    text += ", \"gameobjects\": [" + children + "], \"components\": [" + components + "]";
    if (!properties.empty()) text += ", " + properties;
    return text + "}";
}

std::string root(const std::string& properties, const std::string& children, const std::string& components,
                 const std::string& triggers) {
    std::string text = R"({"name": "root", "classname": "CCNode")";
    // Here the fillers end at f10, so gameobjects lands at 11; f12 and f14 hold the places around
    // Triggers at 13.
    for (int i = 2; i < 11; ++i) text += ", \"f" + std::to_string(i) + "\": 0";
    text += ", \"gameobjects\": [" + children + "], \"f12\": 0, \"Triggers\": [" + triggers +
            "], \"f14\": 0, \"components\": [" + components + "]";
    if (!properties.empty()) text += ", " + properties;
    return text + "}";
}

// For an empty name the filler f2 takes its place, so fileData stays at child 4.
std::string sprite(const std::string& path, const std::string& name) {
    return R"({"id": 0, "classname": "CCSprite", )" +
           (name.empty() ? std::string(R"("f2": "")") : "\"name\": \"" + name + "\"") +
           R"(, "f3": 0, "fileData": {"path": ")" + path + R"(", "plistFile": "", "resourceType": 0}})";
}

std::string attribute(const std::string& path, const std::string& name) {
    return R"({"id": 0, "classname": "CCComAttribute", )" +
           (name.empty() ? std::string(R"("f2": "")") : "\"name\": \"" + name + "\"") +
           R"(, "fileData": {"path": ")" + path + R"(", "plistFile": "", "resourceType": 0}})";
}

std::string controller() {
    return R"({"id": 0, "classname": "CCComController", "name": "ctl"})";
}

} // namespace scenetext

void SceneReaderTest::SetUp() {
    SceneTest::SetUp();
    FileUtils::getInstance()->purgeCachedEntries();
}

void SceneReaderTest::TearDown() {
    studio::SceneReader::destroyInstance();
    SceneTest::TearDown();
}

Node* SceneReaderTest::load(bool binary, const std::string& text,
                            studio::SceneReader::AttachComponentType attach) {
    if (binary)
        write("scene.csb", studioBinaryFromJson(text));
    else
        write("scene.json", text);
    return reader()->createNodeWithSceneFile(binary ? "scene.csb" : "scene.json", attach);
}

} // namespace kite::test
