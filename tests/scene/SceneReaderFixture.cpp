#include "SceneReaderFixture.h"

#include "2d/SpriteFrameCache.h"
#include "base/FileUtils.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Image.h"
#include "support/StudioBinaryWriter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kite::test {

namespace scenetext {

std::string object(const std::string& properties, const std::string& components,
                   const std::string& children) {
    std::string text = R"({"name": "object", "classname": "CCNode")";
    for (int i = 2; i < 12; ++i) text += ", \"f" + std::to_string(i) + "\": 0";
    text += ", \"gameobjects\": [" + children + "], \"components\": [" + components + "]";
    if (!properties.empty()) text += ", " + properties;
    return text + "}";
}

std::string root(const std::string& properties, const std::string& children, const std::string& components,
                 const std::string& triggers) {
    std::string text = R"({"name": "root", "classname": "CCNode")";
    for (int i = 2; i < 11; ++i) text += ", \"f" + std::to_string(i) + "\": 0";
    text += ", \"gameobjects\": [" + children + "], \"f12\": 0, \"Triggers\": [" + triggers +
            "], \"f14\": 0, \"components\": [" + components + "]";
    if (!properties.empty()) text += ", " + properties;
    return text + "}";
}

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
    ASSERT_TRUE(context.isReady());
    GLView* view = GLView::createWithEGLView(context.view());
    ASSERT_NE(view, nullptr);
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
    stepper.director()->setOpenGLView(view);
    scene = Scene::create();
    stepper.runWithScene(scene);
    stepper.step();
    std::string pattern = (std::filesystem::temp_directory_path() / "kite-scene-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    ASSERT_NE(made, nullptr);
    folder = std::string(made) + "/";
    FileUtils* files = FileUtils::getInstance();
    savedSearchPaths = files->getSearchPaths();
    files->addSearchPath(folder, true);
    files->purgeCachedEntries();
}

void SceneReaderTest::TearDown() {
    studio::SceneReader::destroyInstance();
    SpriteFrameCache::destroyInstance();
    stepper.purge();
    DrawPrimitives::free();
    GLProgramCache::destroyInstance();
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths(savedSearchPaths);
    files->purgeCachedEntries();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string SceneReaderTest::write(const std::string& name, const std::string& text) const {
    return write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string SceneReaderTest::write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    std::string path = folder + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string SceneReaderTest::writeImage(const std::string& name, int width, int height) const {
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4), 200);
    std::string path = folder + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Image image;
    if (!image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8) ||
        !image.saveToFile(path, false))
        ADD_FAILURE() << "cannot write " << path;
    return path;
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
