// The AtlasNode and LabelAtlas script classes; their virtual rows run the native's overrides.
#include "bindings/modules/core/CoreModule.h"

#include "2d/nodes/AtlasNode.h"
#include "2d/text/LabelAtlas.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite::bind {

// Most rows convert straight from the member's signature; the texture atlas getter is the
// exception, as it has nothing it could hand to a script.
KITE_CLASS(CoreModule, AtlasNode, declareAtlasNode) {
    c.parent<Node>();
    c.constructor<>();
    c.method("updateAtlasValues", KITE_FN(&Self::updateAtlasValues));
    c.method("initWithTileFile", KITE_FN(&Self::initWithTileFile));
    c.method("getTexture", KITE_FN(&Self::getTexture));
    // No script class wraps texture atlases: the argument never converts, the result is null.
    c.method("setTextureAtlas", KITE_FN(&Self::setTextureAtlas));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    // The node is ignored. The return type is spelled out because a bare nullptr would give the
    // row a result of type nullptr_t and not an object pointer.
    c.method("getTextureAtlas", [](AtlasNode&) -> Ref* { return nullptr; });
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("getQuadsToDraw", KITE_FN(&Self::getQuadsToDraw));
    c.method("setTexture", KITE_FN(&Self::setTexture));
    c.method("initWithTexture", KITE_FN(&Self::initWithTexture));
    c.method("setQuadsToDraw", KITE_FN(&Self::setQuadsToDraw));
    c.staticMethod("create", KITE_FN(&AtlasNode::create));
}

// Texture, blend and quad rows come from AtlasNode through the parent, so this table holds just
// what concerns the text and its character map.
KITE_CLASS(CoreModule, LabelAtlas, declareLabelAtlas) {
    using Text = const std::string&;
    c.parent<AtlasNode>();
    c.constructor<>();
    c.method("setString", KITE_FN(&Self::setString));
    // The lambdas pick the native overload, since the bare address of an overloaded member would
    // be ambiguous. The two forms with five arguments differ only in the second one, a file path
    // or a Texture2D, so the count alone cannot tell them apart; the form with two arguments takes
    // the text and a file.
    c.method("initWithString", "initWithString",
             overloads([](LabelAtlas& l, Text s, Text file, int w, int h,
                          int first) { return l.initWithString(s, file, w, h, first); },
                       [](LabelAtlas& l, Text s, Texture2D* texture, int w, int h, int first) {
                           return l.initWithString(s, texture, w, h, first);
                       },
                       [](LabelAtlas& l, Text s, Text file) { return l.initWithString(s, file); }));
    // Listed again although the parent has the row, this time bound through LabelAtlas.
    c.method("updateAtlasValues", KITE_FN(&Self::updateAtlasValues));
    c.method("getString", KITE_FN(&Self::getString));
    // Scripts call _create while messages say create. The forms take zero, two or five arguments,
    // so here the count is enough to choose one.
    c.staticMethod("_create", "create",
                   overloads([] { return LabelAtlas::create(); },
                             [](Text s, Text file) { return LabelAtlas::create(s, file); },
                             [](Text s, Text file, int w, int h, int first) {
                                 return LabelAtlas::create(s, file, w, h, first);
                             }));
}

} // namespace kite::bind
