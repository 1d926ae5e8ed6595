#pragma once

#include "core/GLView.h"
#include "core/Scene.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kite::fuzz {

// A running 480 x 320 headless scene and a scratch folder of this process, made on first use
// and kept for the process's life.
struct FuzzScene {
    test::GLTestContext* context = nullptr;
    test::FrameStepper* stepper = nullptr;
    Scene* scene = nullptr;
    // "<temp>/kite-<name>-fuzz-<pid>/", with its trailing "/".
    std::string folder;
};

inline const FuzzScene& fuzzScene(const char* name) {
    static FuzzScene made = [name] {
        FuzzScene fuzz;
        fuzz.context = new test::GLTestContext(480, 320);
        if (!fuzz.context->isReady()) std::abort();
        GLView* view = GLView::createWithPlatformView(fuzz.context->view());
        view->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
        fuzz.stepper = new test::FrameStepper();
        fuzz.stepper->director()->setOpenGLView(view);
        fuzz.scene = Scene::create();
        fuzz.stepper->runWithScene(fuzz.scene);
        fuzz.stepper->step();
        fuzz.folder = (std::filesystem::temp_directory_path() /
                       ("kite-" + std::string(name) + "-fuzz-" + std::to_string(getpid())))
                          .string() +
                      "/";
        std::filesystem::create_directories(fuzz.folder);
        return fuzz;
    }();
    return made;
}

} // namespace kite::fuzz
