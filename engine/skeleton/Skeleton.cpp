/*
 * Loads a skeleton and its atlas from files, advances it with the node's update and queues its
 * drawing on the renderer. initWithFile builds a chain in which each part depends on the one
 * before: atlas, skeleton data, then the posed skeleton; destruction runs the other way. draw
 * itself draws nothing: it stores its arguments and queues a command that calls onDraw later. The
 * remaining methods pass through to the runtime skeleton and cope with its absence after a failed
 * load.
 */
#include "skeleton/Skeleton.h"

#include "base/CreateAutoreleased.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/ScriptEngineManager.h"
#include "base/ScriptEngineProtocol.h"
#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "skeleton/SkeletonGlue.h"
#include "skeleton/runtime/SkeletonJson.h"

#include <cfloat>

namespace spine {

Skeleton* Skeleton::createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                   float scale) {
    return kite::createAutoreleased<Skeleton>(
        [&](Skeleton* node) { return node->initWithFile(skeletonDataFile, atlasFile, scale); });
}

Skeleton::Skeleton() {
    // Done in the constructor so that it precedes any atlas reading in initWithFile.
    installEngineGlue();
}

Skeleton::~Skeleton() {
    // Users go before what they use: the skeleton was built on the data by reference, and
    // attachments in the data point to regions of the atlas.
    _skeleton.reset();
    _skeletonData.reset();
    _atlas.reset();
}

bool Skeleton::initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale) {
    if (!init()) return false;
    setGLProgramState(kite::GLProgramState::getOrCreateWithGLProgramName(
        kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));

    // Page images are looked up beside the atlas file as the search paths find it.
    const std::string atlasPath = kite::FileUtils::getInstance()->fullPathForFilename(atlasFile);
    // An empty path means the search found nothing; the name is then tried as given.
    _atlas = spAtlas::readFile(atlasPath.empty() ? atlasFile : atlasPath);
    if (!_atlas) {
        kite::log("skeleton: cannot read atlas %s", atlasFile.c_str());
        return false;
    }
    spSkeletonJson json(_atlas.get());
    // With a content scale factor of 2, a scale of 0 becomes 0.5; any other scale is used
    // unchanged.
    json.scale = scale != 0 ? scale : 1.0f / kite::Director::getInstance()->getContentScaleFactor();
    _skeletonData = json.readSkeletonDataFile(skeletonDataFile);
    if (!_skeletonData) {
        kite::log("skeleton: cannot read skeleton data %s: %s", skeletonDataFile.c_str(), json.error.c_str());
        return false;
    }
    _ownsSkeletonData = true;
    _skeleton = std::make_unique<spSkeleton>(*_skeletonData);
    // Points into the skeleton's own bone list, so it is valid as long as that skeleton lives and
    // its bones are not moved.
    _rootBone = _skeleton->bones.empty() ? nullptr : &_skeleton->bones.front();
    return true;
}

void Skeleton::onEnter() {
    // When the script side reports the event as handled, the native enter steps are skipped,
    // including scheduleUpdate.
    if (_scriptType == kite::kScriptTypeJavascript &&
        kite::ScriptEngineManager::sendNodeEventToJSExtended(this, kite::kNodeOnEnter))
        return;
    Node::onEnter();
    scheduleUpdate();
}

void Skeleton::onExit() {
    Node::onExit();
    unscheduleUpdate();
}

void Skeleton::update(float delta) {
    // A time scale of 0.5 turns a step of 0.02 s into 0.01 s, and 0 freezes the skeleton.
    if (_skeleton) _skeleton->update(delta * _timeScale);
}

void Skeleton::draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) {
    // The command and its arguments are members, so the node must outlive the renderer's run of
    // the command, and it has one pending draw at a time.
    _customCommand.init(_globalZOrder);
    // Only two pointers captured: the command's function needs no allocation each frame.
    _drawTransform = transform;
    _drawFlags = flags;
    _customCommand.func = [this, renderer]() {
        // Counted afresh on each run, so the numbers reported below cover this draw alone; 10
        // quads are reported as 60.
        _drawnBatches = 0;
        _drawnQuads = 0;
        onDraw(_drawTransform, _drawFlags);
        // The atlases count their draws in the host's renderer; any other renderer hears them
        // here, in the same units (six indices a quad).
        const kite::RenderHost* host = kite::RenderHost::current();
        if (host && host->getRenderer() == renderer) return;
        renderer->addDrawnBatches(_drawnBatches);
        renderer->addDrawnVertices(_drawnQuads * 6);
    };
    renderer->addCommand(&_customCommand);
}

// Follows attachment, region, page and texture atlas; a missing link gives null. The casts are
// unchecked, so rendererObject must hold exactly these types.
kite::TextureAtlas* Skeleton::getTextureAtlas(spRegionAttachment* attachment) const {
    const auto* region = attachment ? static_cast<const spAtlasRegion*>(attachment->rendererObject) : nullptr;
    return region && region->page ? static_cast<kite::TextureAtlas*>(region->page->rendererObject) : nullptr;
}

// The box spans the corners of visible region attachments, scaled and moved by the node's
// position; the node's rotation is not applied. Slots that are empty or hold another attachment
// type do not count.
kite::Rect Skeleton::getBoundingBox() const {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    const float scaleX = getScaleX(), scaleY = getScaleY();
    bool any = false;
    if (_skeleton) {
        for (const spSlot& slot : _skeleton->slots) {
            if (!slot.attachment || slot.attachment->type != SP_ATTACHMENT_REGION) continue;
            float vertices[8];
            static_cast<const spRegionAttachment*>(slot.attachment)
                ->computeWorldVertices(_skeleton->x, _skeleton->y, *slot.bone, vertices);
            for (int corner : {0, 3, 1, 2}) {
                // Corner n has its x at index 2n and its y at 2n + 1, so corner 3 reads 6 and 7.
                // Scaling comes before the comparison, which keeps the box upright under a
                // negative scale: x from 10 to 30 at scale -1 gives -30 to -10, width 20.
                const float x = vertices[corner * 2] * scaleX, y = vertices[corner * 2 + 1] * scaleY;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
            any = true;
        }
    }
    const kite::Vec2& position = getPosition();
    // Without any corner the limits still hold their inverted start values, so an empty box at the
    // node's position is returned instead.
    if (!any) return kite::Rect(position.x, position.y, 0, 0);
    return kite::Rect(position.x + minX, position.y + minY, maxX - minX, maxY - minY);
}

// A node whose files could not be read has no skeleton: its pass-throughs do nothing.
void Skeleton::updateWorldTransform() {
    if (_skeleton) _skeleton->updateWorldTransform();
}
void Skeleton::setToSetupPose() {
    if (_skeleton) _skeleton->setToSetupPose();
}
void Skeleton::setBonesToSetupPose() {
    if (_skeleton) _skeleton->setBonesToSetupPose();
}
void Skeleton::setSlotsToSetupPose() {
    if (_skeleton) _skeleton->setSlotsToSetupPose();
}
spBone* Skeleton::findBone(const std::string& boneName) const {
    return _skeleton ? _skeleton->findBone(boneName) : nullptr;
}
spSlot* Skeleton::findSlot(const std::string& slotName) const {
    return _skeleton ? _skeleton->findSlot(slotName) : nullptr;
}
bool Skeleton::setSkin(const std::string& skinName) {
    // False can mean that there is no skeleton or that the skeleton did not accept the name.
    return _skeleton && _skeleton->setSkin(skinName);
}

spAttachment* Skeleton::getAttachment(const std::string& slotName, const std::string& attachmentName) const {
    return _skeleton ? _skeleton->getAttachment(slotName, attachmentName) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return _skeleton && _skeleton->setAttachment(slotName, attachmentName);
}

} // namespace spine
