#pragma once

#include "core/Director.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "editor/ActionManagerEx.h"
#include "editor/GUIReader.h"
#include "kit/StudioBinaryWriter.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {

// A 480 x 320 running scene and a fresh folder for the layout files a test writes.
class EditorTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    void SetUp() override;
    void TearDown() override;

    // Writes a file into the test folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const;
    // A width x height PNG of one colour in the test folder.
    std::string writeImage(const std::string& name, int width, int height) const;
    // A sprite sheet "name".plist over a 4 x 4 "name".png with the frames named.
    std::string writeSheet(const std::string& name, const std::vector<std::string>& frames) const;

    // The layout from JSON text written as name, or from its binary form.
    ui::Widget* loadJson(const std::string& name, const std::string& json);
    ui::Widget* loadBinary(const std::string& name, const std::string& json, bool compressed = false);
    // Either, by the parameter of a form-parameterised test.
    ui::Widget* load(bool binary, const std::string& name, const std::string& json);

    std::string folder;
    GLTestContext context{kWidth, kHeight};
    FrameStepper stepper;
    Scene* scene = nullptr;
};

} // namespace kite::test
