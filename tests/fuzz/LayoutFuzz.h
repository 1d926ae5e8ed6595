#pragma once

#include "FuzzScene.h"
#include "base/AutoreleasePool.h"
#include "editor/ActionManagerEx.h"
#include "editor/GUIReader.h"
#include "ui/Widget.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace kite::fuzz {

// A layout read from the input as the file `name`: the widget tree built into a running 480 x 320
// headless scene, its animation "go" played over 12 frames of 0.1 s, then removed again.
inline void runLayout(const uint8_t* data, size_t size, const char* name, bool binary) {
    const FuzzScene& fuzz = fuzzScene("layout");
    const std::string& folder = fuzz.folder;
    const std::string path = folder + name;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    studio::GUIReader* reader = studio::GUIReader::getInstance();
    ui::Widget* widget =
        binary ? reader->widgetFromBinaryFile(path.c_str()) : reader->widgetFromJsonFile(path.c_str());
    if (widget) {
        fuzz.scene->addChild(widget);
        studio::ActionManagerEx::getInstance()->playActionByName(name, "go");
        fuzz.stepper->steps(12, 0.1f);
        fuzz.scene->removeChild(widget);
    }
    studio::ActionManagerEx::getInstance()->releaseActions();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace kite::fuzz
