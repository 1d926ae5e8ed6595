#pragma once

#include <memory>
#include <string>
#include <vector>

namespace spine {

struct spAtlasPage {
    std::string name;
    std::string format;
    std::string minFilter;
    std::string magFilter;
    bool repeatX = false;
    bool repeatY = false;
    int width = 0;
    int height = 0;
    // What the host made for the page (for the engine: its texture atlas).
    void* rendererObject = nullptr;
};

struct spAtlasRegion {
    std::string name;
    spAtlasPage* page = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int offsetX = 0;
    int offsetY = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    int index = -1;
    // Stored turned by 90 degrees in the page.
    bool rotate = false;
};

// The pages and regions of a text atlas (the layout is described in FORMAT.md beside this file).
class spAtlas {
public:
    // Reads the file through the glue; page images are looked up in the file's folder.
    // Null when the file, its layout or a page image cannot be read.
    static std::unique_ptr<spAtlas> readFile(const std::string& path);
    // The same from text in memory; folder is prefixed to page names ("" for none).
    static std::unique_ptr<spAtlas> read(const char* text, size_t length, const std::string& folder);

    spAtlas() = default;
    // Disposes every page texture made through the glue.
    ~spAtlas();
    spAtlas(const spAtlas&) = delete;
    spAtlas& operator=(const spAtlas&) = delete;

    spAtlasRegion* findRegion(const std::string& name) const;

    std::vector<std::unique_ptr<spAtlasPage>> pages;
    std::vector<std::unique_ptr<spAtlasRegion>> regions;

private:
    bool createPageTextures(const std::string& folder);
    bool finishRegions();
    std::vector<spAtlasPage*> _texturedPages;
    // The hook that made the textures, kept for their disposal.
    void (*_disposePage)(spAtlasPage&) = nullptr;
};

} // namespace spine
