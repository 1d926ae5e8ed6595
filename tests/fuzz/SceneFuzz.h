#pragma once

#include "FuzzScene.h"
#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "scene/SceneReader.h"
#include "scene/TriggerMng.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace kite::fuzz {

// A scene read from the input as the file `name` in a scratch resource folder (on the search
// paths, so the names it holds resolve there), once with each attach type: the node tree added
// to a running 480 x 320 headless scene, stepped 6 frames of 0.1 s, then removed again.
inline void runScene(const uint8_t* data, size_t size, const char* name) {
    const FuzzScene& fuzz = fuzzScene("scene");
    const std::string& folder = fuzz.folder;
    static const bool onSearchPaths = (FileUtils::getInstance()->addSearchPath(folder, true), true);
    (void)onSearchPaths;
    {
        std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FileUtils::getInstance()->purgeCachedEntries();
    studio::SceneReader* reader = studio::SceneReader::getInstance();
    for (auto attach : {studio::SceneReader::NEW_NODE, studio::SceneReader::RENDER_COMPONENT_NODE}) {
        Node* root = reader->createNodeWithSceneFile(name, attach);
        if (root) {
            fuzz.scene->addChild(root);
            fuzz.stepper->steps(6, 0.1f);
            reader->getNodeByTag(1);
            fuzz.scene->removeChild(root);
        }
        studio::TriggerMng::getInstance()->removeAllTriggers();
        PoolManager::getInstance()->getCurrentPool()->clear();
        reader->getNodeByTag(1);
    }
}

} // namespace kite::fuzz
