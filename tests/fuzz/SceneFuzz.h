#pragma once

#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "scene/SceneReader.h"
#include "scene/TriggerMng.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kite::fuzz {

// A scene read from the input as the file `name` in a scratch resource folder (on the search
// paths, so the names it holds resolve there), once with each attach type: the node tree added
// to a running 480 x 320 headless scene, stepped 6 frames of 0.1 s, then removed again.
inline void runScene(const uint8_t* data, size_t size, const char* name) {
    static test::GLTestContext* context = nullptr;
    static test::FrameStepper* stepper = nullptr;
    static Scene* scene = nullptr;
    static std::string folder;
    if (!context) {
        context = new test::GLTestContext(480, 320);
        if (!context->isReady()) std::abort();
        GLView* view = GLView::createWithEGLView(context->view());
        view->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
        stepper = new test::FrameStepper();
        stepper->director()->setOpenGLView(view);
        scene = Scene::create();
        stepper->runWithScene(scene);
        stepper->step();
        folder = (std::filesystem::temp_directory_path() / ("kite-scene-fuzz-" + std::to_string(getpid())))
                     .string() +
                 "/";
        std::filesystem::create_directories(folder);
        FileUtils::getInstance()->addSearchPath(folder, true);
    }
    {
        std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FileUtils::getInstance()->purgeCachedEntries();
    studio::SceneReader* reader = studio::SceneReader::getInstance();
    for (auto attach : {studio::SceneReader::NEW_NODE, studio::SceneReader::RENDER_COMPONENT_NODE}) {
        Node* root = reader->createNodeWithSceneFile(name, attach);
        if (root) {
            scene->addChild(root);
            stepper->steps(6, 0.1f);
            reader->getNodeByTag(1);
            scene->removeChild(root);
        }
        studio::TriggerMng::getInstance()->removeAllTriggers();
        PoolManager::getInstance()->getCurrentPool()->clear();
        reader->getNodeByTag(1);
    }
}

} // namespace kite::fuzz
