#include "app/AppHelpers.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/Sprite.h"
#include "2d/text/LabelTTF.h"

// The notice panel's builders.
namespace kite::app {

Sprite* createTextButtonSprite(const std::string& image, const std::string& text, int fontSize) {
    Sprite* sprite = Sprite::create(image);
    if (!sprite) return nullptr;
    auto* label = LabelTTF::create(text, "Arial", static_cast<float>(fontSize), Size::ZERO,
                                   TextHAlignment::CENTER, TextVAlignment::TOP);
    const Size& size = sprite->getContentSize();
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    label->setColor(Color3B(0, 0, 0));
    sprite->addChild(label, 1);
    return sprite;
}

extension::Scale9Sprite* createScale9Panel(const std::string& frameName, float width, float height) {
    auto* panel = extension::Scale9Sprite::createWithSpriteFrameName(frameName);
    if (!panel) return nullptr;
    panel->setContentSize(Size(width, height));
    return panel;
}

} // namespace kite::app
