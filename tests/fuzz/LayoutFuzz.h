#pragma once

#include "base/AutoreleasePool.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "editor/ActionManagerEx.h"
#include "editor/GUIReader.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "ui/Widget.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kite::fuzz {

// A layout read from the input as the file `name`: the widget tree built into a running 480 x 320
// headless scene, its animation "go" played over 12 frames of 0.1 s, then removed again.
inline void runLayout(const uint8_t* data, size_t size, const char* name, bool binary) {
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
        folder = (std::filesystem::temp_directory_path() / ("kite-layout-fuzz-" + std::to_string(getpid())))
                     .string() +
                 "/";
        std::filesystem::create_directories(folder);
    }
    const std::string path = folder + name;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    studio::GUIReader* reader = studio::GUIReader::getInstance();
    ui::Widget* widget =
        binary ? reader->widgetFromBinaryFile(path.c_str()) : reader->widgetFromJsonFile(path.c_str());
    if (widget) {
        scene->addChild(widget);
        studio::ActionManagerEx::getInstance()->playActionByName(name, "go");
        stepper->steps(12, 0.1f);
        scene->removeChild(widget);
    }
    studio::ActionManagerEx::getInstance()->releaseActions();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace kite::fuzz
