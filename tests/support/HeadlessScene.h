#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GLView.h"
#include "core/Scene.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"

namespace kite::test {

// Points the Director at the context's headless view (with a design size, when one is given), runs
// a fresh scene and steps once so that it has entered. Null when the view could not be made.
inline Scene* runHeadlessScene(GLTestContext& context, FrameStepper& stepper, float designWidth = 0,
                               float designHeight = 0) {
    GLView* view = GLView::createWithPlatformView(context.view());
    if (!view) return nullptr;
    if (designWidth > 0 && designHeight > 0)
        view->setDesignResolutionSize(designWidth, designHeight, ResolutionPolicy::SHOW_ALL);
    stepper.director()->setOpenGLView(view);
    Scene* scene = Scene::create();
    stepper.runWithScene(scene);
    stepper.step();
    return scene;
}

// A new folder under the system's temporary folder, its path ending in "/"; empty on failure.
inline std::string makeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return made ? std::string(made) + "/" : std::string();
}

} // namespace kite::test
