/*
 * Functions shared by widgets that show a picture either as a plain sprite or as a nine-slice
 * sprite. They keep no state: the caller passes its renderer and its scale9 flag, and the flag
 * decides which class the node is cast to. It must therefore match the kind that create or replace
 * made, or the cast is undefined behaviour.
 */
#include "ui/PictureRenderer.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/Sprite.h"
#include "ui/Widget.h"

namespace kite::ui::picture {

using extension::Scale9Sprite;

namespace {

// Setters only where the value changes: a renderer refitted every frame to the same size then
// costs no transform update.
void scaleTo(Node* renderer, float scaleX, float scaleY) {
    if (renderer->getScaleX() != scaleX) renderer->setScaleX(scaleX);
    if (renderer->getScaleY() != scaleY) renderer->setScaleY(scaleY);
}

void placeAt(Node* renderer, const Vec2& position) {
    if (renderer->getPosition() != position) renderer->setPosition(position);
}

} // namespace

Node* create(bool scale9) {
    if (scale9) return Scale9Sprite::create();
    return Sprite::create();
}

void fill(Node* renderer, bool scale9, const std::string& name, int textureType) {
    if (!renderer) return;
    if (scale9) {
        auto* nine = static_cast<Scale9Sprite*>(renderer);
        if (textureType == 0) {
            nine->initWithFile(name);
        } else if (textureType == 1) {
            nine->initWithSpriteFrameName(name);
        }
        return;
    }
    auto* sprite = static_cast<Sprite*>(renderer);
    if (textureType == 0) {
        sprite->setTexture(name);
    } else if (textureType == 1) {
        sprite->setSpriteFrame(name);
    }
}

void load(Node* renderer, bool scale9, const std::string& name, int textureType, const Rect& capInsets) {
    fill(renderer, scale9, name, textureType);
    // Insets go in after the fill, which would otherwise leave those taken from the picture.
    setCapInsets(renderer, scale9, capInsets);
}

Node* replace(ProtectedNode* owner, Node* old, bool scale9, int localZOrder) {
    // Removal may destroy the old renderer, so the caller must store the returned node in place of
    // its old pointer.
    owner->removeProtectedChild(old, true);
    Node* made = create(scale9);
    owner->addProtectedChild(made, localZOrder, -1);
    return made;
}

void ignoreContentAdaptWithSize(ui::Widget* widget, bool scale9, bool ignore, bool& prevIgnoreSize) {
    if (scale9 && ignore) return;
    // The qualified name bypasses virtual dispatch. A widget's override that forwards here, as
    // LoadingBar's does, would otherwise call itself without end.
    widget->ui::Widget::ignoreContentAdaptWithSize(ignore);
    prevIgnoreSize = ignore;
}

void followModeSwitch(ui::Widget* widget, bool scale9, bool& prevIgnoreSize) {
    if (scale9) {
        // The call below can reach the widget's override, which writes false into the same
        // prevIgnoreSize. The earlier flag is therefore read first and stored afterwards.
        bool before = widget->isIgnoreContentAdaptWithSize();
        widget->ignoreContentAdaptWithSize(false);
        prevIgnoreSize = before;
    } else {
        widget->ignoreContentAdaptWithSize(prevIgnoreSize);
    }
}

void setCapInsets(Node* renderer, bool scale9, const Rect& capInsets) {
    if (renderer && scale9) static_cast<Scale9Sprite*>(renderer)->setCapInsets(capInsets);
}

bool stretch(const Size& contentSize, const Size& naturalSize, float& scaleX, float& scaleY) {
    scaleX = 1.0f;
    scaleY = 1.0f;
    if (naturalSize.width <= 0.0f || naturalSize.height <= 0.0f) return false;
    // Content 300 by 20 with a picture of 150 by 40 gives 2 and 0.5; proportions are not kept.
    scaleX = contentSize.width / naturalSize.width;
    scaleY = contentSize.height / naturalSize.height;
    return true;
}

Fit fit(Node* renderer, bool scale9, bool ignoreSize, const Size& contentSize, const Size& naturalSize) {
    Fit result;
    if (!renderer) return result;
    if (ignoreSize) {
        if (!scale9) scaleTo(renderer, 1.0f, 1.0f);
    } else if (scale9) {
        auto* nine = static_cast<Scale9Sprite*>(renderer);
        // Both sizes are compared, so the preferred size is set again if either has drifted from
        // the content size.
        if (nine->getContentSize() != contentSize || nine->getPreferredSize() != contentSize) {
            nine->setPreferredSize(contentSize);
        }
    } else {
        result.placed = stretch(contentSize, naturalSize, result.scaleX, result.scaleY);
        scaleTo(renderer, result.scaleX, result.scaleY);
        if (!result.placed) return result;
    }
    placeAt(renderer, Vec2(contentSize.width * 0.5f, contentSize.height * 0.5f));
    return result;
}

void flip(Node* renderer, bool scale9, bool xAxis, bool flipped) {
    if (!renderer) return;
    if (scale9) {
        if (xAxis) {
            // This overwrites the scale on the axis. fit leaves a nine-slice renderer's scale
            // alone, so the mirroring survives a refit.
            renderer->setScaleX(flipped ? -1.0f : 1.0f);
        } else {
            renderer->setScaleY(flipped ? -1.0f : 1.0f);
        }
        return;
    }
    auto* sprite = static_cast<Sprite*>(renderer);
    if (xAxis) {
        sprite->setFlippedX(flipped);
    } else {
        sprite->setFlippedY(flipped);
    }
}

void cutWidth(Node* renderer, float width) {
    // Plain sprites only, and not null: neither is checked. The width is absolute, not relative to
    // the present cut, so a cut rectangle can be widened again.
    auto* sprite = static_cast<Sprite*>(renderer);
    Rect rect = sprite->getTextureRect();
    rect.size.width = width;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

} // namespace kite::ui::picture
