#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "core/Node.h"
#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"
#include "skeleton/runtime/Atlas.h"
#include "skeleton/runtime/Pose.h"
#include "skeleton/runtime/SkeletonData.h"

#include <memory>
#include <string>

namespace kite {
class TextureAtlas;
}

namespace spine {

// Shows one skeleton: region attachments in draw order as quads batched per atlas page, with
// optional debug outlines of slots and bones. Made from a skeleton JSON file and an atlas file.
class Skeleton : public kite::Node, public kite::BlendProtocol {
public:
    // Null (with a log line naming the file) when the atlas, a page image or the skeleton data
    // cannot be read. A scale of 0 means 1 / the director's content scale factor.
    static Skeleton* createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                    float scale = 0);

    Skeleton();
    // Skeleton, then its data, then the atlas with its page textures.
    ~Skeleton() override;

    bool initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale);

    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;
    kite::Rect getBoundingBox() const override;

    virtual const kite::BlendFunc& getBlendFunc() const override { return _blendFunc; }
    virtual void setBlendFunc(const kite::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    // The engine texture atlas of the attachment's atlas page.
    virtual kite::TextureAtlas* getTextureAtlas(spRegionAttachment* attachment) const;

    void onDraw(const kite::Mat4& transform, uint32_t flags);

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    spBone* findBone(const std::string& boneName) const;
    spSlot* findSlot(const std::string& slotName) const;
    bool setSkin(const std::string& skinName);
    spAttachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    spSkeleton* getSkeleton() const { return _skeleton.get(); }
    spSkeletonData* getSkeletonData() const { return _skeletonData.get(); }
    spBone* getRootBone() const { return _rootBone; }
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    bool getDebugSlots() const { return _debugSlots; }
    void setDebugSlots(bool enabled) { _debugSlots = enabled; }
    // The scripts' spelling.
    void setDebugSolots(bool enabled) { _debugSlots = enabled; }
    bool getDebugBones() const { return _debugBones; }
    void setDebugBones(bool enabled) { _debugBones = enabled; }
    bool isPremultipliedAlpha() const { return _premultipliedAlpha; }
    void setPremultipliedAlpha(bool premultiplied) { _premultipliedAlpha = premultiplied; }

protected:
    void drawDebug(const kite::Mat4& transform);
    // Draws and empties the atlas's quads.
    void flush(kite::TextureAtlas* atlas);

    // Destroyed in reverse: skeleton, data, atlas.
    std::unique_ptr<spAtlas> _atlas;
    std::unique_ptr<spSkeletonData> _skeletonData;
    std::unique_ptr<spSkeleton> _skeleton;
    spBone* _rootBone = nullptr;
    float _timeScale = 1;
    bool _debugSlots = false;
    bool _debugBones = false;
    bool _premultipliedAlpha = true;
    kite::BlendFunc _blendFunc = kite::BlendFunc::ALPHA_PREMULTIPLIED;
    bool _ownsSkeletonData = false;
    kite::CustomCommand _customCommand;
    kite::Mat4 _drawTransform;
    uint32_t _drawFlags = 0;
    // What the last onDraw drew, for the renderer's statistics.
    ssize_t _drawnBatches = 0;
    ssize_t _drawnQuads = 0;
};

} // namespace spine
