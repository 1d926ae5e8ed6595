/*
 * Reports a chosen picture to the scripts and shows it on the running scene after a short delay.
 * choosePicEnd stores the Base64 text in mChoosePicData and schedules showChoosePic, which takes
 * the text, decodes it and fills the sprite. Two tags, one for the waiting action and one for the
 * sprite, let a later choice or removeChoosePic find what an earlier call left on the scene.
 */
#include "app/GameLogic.h"

#include "2d/sprites/Sprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "app/AppHelpers.h"
#include "app/CallJS.h"
#include "app/Global.h"
#include "base/Base64.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include <cstdlib>
#include <memory>

// The picture the player chose: reported to the scripts, then shown on the running scene.
namespace kite::app {

namespace {

constexpr float kShowDelay = 0.8f;
constexpr float kShownHeight = 210.0f;

// A texture of the Base64 picture; null when the text is no image.
Texture2D* decodePicture(const std::string& base64) {
    unsigned char* bytes = nullptr;
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(base64.data()),
                                    static_cast<unsigned int>(base64.size()), &bytes);
    // Takes ownership before the length check, so the buffer is freed on every return.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
    if (length <= 0 || !bytes) return nullptr;
    auto* image = new Image();
    const bool decoded = image->initWithImageData(bytes, length);
    Texture2D* texture = nullptr;
    if (decoded) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            texture->autorelease();
        } else {
            // Initialisation failed, so the reference from new is given up here and the caller
            // gets null.
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

// The content size does not include the scale, so repeated calls do not add up. A picture 420 high
// gets scale 0.5; a height of 0 is skipped to avoid dividing by it.
void scaleTo210(Node* sprite) {
    const float height = sprite->getContentSize().height;
    if (height > 0) sprite->setScale(kShownHeight / height);
}

} // namespace

void GameLogic::choosePicEnd(int code, const std::string& picture) {
    if (CallJS* call = Global::getInstance()->mCallJS) call->choosePicEnd(code, picture);
    if (code != 1 || picture.empty()) return;
    mChoosePicData = picture;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // Replaces a show still waiting from an earlier choice. Otherwise the first action would use
    // up the stored text and the second would find it empty.
    scene->stopActionByTag(kChoosePicActionTag);
    // The action keeps this object alive until it has run or been dropped.
    retain();
    // Balances the retain above: copies of the callback share this pointer, so release runs once,
    // when the last copy is gone.
    std::shared_ptr<GameLogic> self(this, [](GameLogic* logic) { logic->release(); });
    Action* show = Sequence::createOfTwo(DelayTime::create(kShowDelay),
                                         CallFunc::create([self]() { self->showChoosePic(); }));
    show->setTag(kChoosePicActionTag);
    scene->runAction(show);
}

void GameLogic::showChoosePic() {
    const std::string data = mChoosePicData;
    mChoosePicData.clear();
    log("show choose pic");
    Scene* scene = Director::getInstance()->getRunningScene();
    Texture2D* texture = decodePicture(data);
    if (!texture || !scene) {
        log("show choose pic failed");
        return;
    }
    // A sprite already on the scene is reused. Its anchor and scale are set again for the new
    // texture, while its position is left as it was.
    if (auto* shown = dynamic_cast<Sprite*>(scene->getChildByTag(kChoosePicTag))) {
        shown->initWithTexture(texture);
        shown->setAnchorPoint(Vec2(0.5f, 0.0f));
        scaleTo210(shown);
    } else {
        Sprite* sprite = Sprite::createWithTexture(texture);
        if (!sprite) {
            log("show choose pic failed");
            return;
        }
        // With the anchor at the bottom centre, y is the lower edge: the picture spans 29 to 239.
        sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
        sprite->setPosition(Vec2(Director::getInstance()->getVisibleSize().width / 2, 29.0f));
        scene->addChild(sprite, 101, kChoosePicTag);
        scaleTo210(sprite);
    }
    log("show choose pic end");
    log("picdata=%s", byteCountText(data).c_str());
}

void GameLogic::removeChoosePic() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // Stops a waiting show too, or the picture would appear after its removal.
    scene->stopActionByTag(kChoosePicActionTag);
    if (Node* shown = scene->getChildByTag(kChoosePicTag)) scene->removeChild(shown, true);
}

} // namespace kite::app
