#pragma once

#include "math/Geometry.h"

#include <string>

namespace kite {
class Node;
class ProtectedNode;
namespace ui {
class Widget;
}
} // namespace kite

namespace kite::ui::picture {

// The picture renderers of the widgets: a plain sprite, or a nine-slice sprite when scale9 is on.
// Texture types are the widget's: 0 an image file, 1 a sprite-frame name.

// A new empty renderer of the kind (autoreleased).
Node* create(bool scale9);

// Fills the renderer from the name by type; other types leave it as it was. A nine-slice
// renderer keeps the insets it gets from the picture.
void fill(Node* renderer, bool scale9, const std::string& name, int textureType);

// fill, then a nine-slice renderer gets the cap insets (whatever the type).
void load(Node* renderer, bool scale9, const std::string& name, int textureType, const Rect& capInsets);

// The old renderer leaves the owner's protected children (cleaned up); a new empty one of the
// kind takes its place at the z order, tag -1.
Node* replace(ProtectedNode* owner, Node* old, bool scale9, int localZOrder);

// Widgets with a nine-slice mode follow their renderer's size only while plain: the widget's
// ignoreContentAdaptWithSize unless scale9 is on and ignore is true; prevIgnoreSize remembers it.
void ignoreContentAdaptWithSize(ui::Widget* widget, bool scale9, bool ignore, bool& prevIgnoreSize);
// After the mode switched: nine-slice gets a size of its own (the flag before is remembered),
// plain gets the remembered flag back.
void followModeSwitch(ui::Widget* widget, bool scale9, bool& prevIgnoreSize);

// Nothing on a plain sprite.
void setCapInsets(Node* renderer, bool scale9, const Rect& capInsets);

// What fitting did: placed is false when the natural size had a side not above 0 (scale 1, not
// moved); scaleX, scaleY are the scales a plain sprite got (1 for nine-slice).
struct Fit {
    bool placed = true;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// Fits the renderer into a widget of the content size and centres it: with ignoreSize a plain
// sprite gets scale 1 (nine-slice untouched); without, nine-slice takes the content size as its
// preferred size and a plain sprite is stretched from its natural size.
Fit fit(Node* renderer, bool scale9, bool ignoreSize, const Size& contentSize, const Size& naturalSize);

// Stretch factors from a natural size into a content size; false (and 1, 1) when a natural side is
// not above 0.
bool stretch(const Size& contentSize, const Size& naturalSize, float& scaleX, float& scaleY);

// Nine-slice: scale -1 or 1 on the axis; plain sprite: mirrored as a sprite.
void flip(Node* renderer, bool scale9, bool xAxis, bool flipped);

// A plain sprite's texture rectangle cut to the width, keeping origin, height and rotation.
void cutWidth(Node* sprite, float width);

} // namespace kite::ui::picture
