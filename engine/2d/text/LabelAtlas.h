#pragma once

#include "2d/nodes/AtlasNode.h"
#include "core/LabelProtocol.h"

#include <string>

namespace kite {

class Texture2D;

// A text drawn from a character map: a texture cut into equal cells, one per character code in
// code order from a first character. Each byte of the text is one quad of the atlas, side by
// side from the left, so the label is length x item width wide.
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // An empty label without a texture.
    static LabelAtlas* create();
    // Null when the character map cannot be loaded.
    static LabelAtlas* create(const std::string& string, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startCharMap);
    // From a property-list configuration ("textureFilename", "itemWidth", "itemHeight",
    // "firstChar"); null when its image cannot be loaded.
    static LabelAtlas* create(const std::string& string, const std::string& fntFile);

    LabelAtlas() = default;
    ~LabelAtlas() override = default;

    // The character map comes from the Director's texture cache.
    bool initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap);
    bool initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);
    // Item sizes from the configuration are pixels, divided by the content scale factor.
    bool initWithString(const std::string& string, const std::string& fntFile);

    // Grows the atlas when needed, refills the quads and sets the content size.
    void setString(const std::string& label) override;
    const std::string& getString() const override { return _string; }

    void updateAtlasValues() override;
    std::string getDescription() const override;

    // Rewrites the vertex colours of the text's quads.
    void updateColor() override;

    int getStartCharMap() const { return _mapStartChar; }

protected:
    std::string _string;
    int _mapStartChar = 0;
};

} // namespace kite
