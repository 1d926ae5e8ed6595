/*
 * Draws a skeleton's region attachments in draw order, batched as quads in texture atlases, with
 * optional debug shapes on top. onDraw sets shader and colour, then gathers quads until the atlas
 * or the additive flag changes or the atlas is full; flush draws the batch and empties the atlas.
 * The blend function is GL state that holds for a whole batch, so a flush must come before it
 * changes.
 */
#include "skeleton/Skeleton.h"

#include "core/Director.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TexturedQuad.h"
#include "skeleton/SkeletonGlue.h"

#include <GLES2/gl2.h>

namespace spine {
namespace {

// Null for an empty slot or another attachment type, which both drawing passes then skip.
const spRegionAttachment* regionOf(const spSlot& slot) {
    if (!slot.attachment || slot.attachment->type != SP_ATTACHMENT_REGION) return nullptr;
    return static_cast<const spRegionAttachment*>(slot.attachment);
}

} // namespace

void Skeleton::flush(kite::TextureAtlas* atlas) {
    // A null or empty atlas is skipped and not counted as a batch.
    if (!atlas || atlas->getTotalQuads() == 0) return;
    ++_drawnBatches;
    _drawnQuads += atlas->getTotalQuads();
    atlas->drawQuads();
    atlas->removeAllQuads();
}

void Skeleton::onDraw(const kite::Mat4& transform, uint32_t /*flags*/) {
    kite::GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
    if (!program || !_skeleton) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    kite::GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    // The node's opacity enters once, through the skeleton's alpha: the quads premultiply it.
    const kite::Color3B& colour = getColor();
    _skeleton->r = colour.r / 255.0f;
    _skeleton->g = colour.g / 255.0f;
    _skeleton->b = colour.b / 255.0f;
    _skeleton->a = getOpacity() / 255.0f;

    kite::TexturedQuad quad{};
    bool additive = false;
    kite::TextureAtlas* current = nullptr;
    for (spSlot* slot : _skeleton->drawOrder) {
        const spRegionAttachment* attachment = regionOf(*slot);
        if (!attachment) continue;
        kite::TextureAtlas* atlas = getTextureAtlas(const_cast<spRegionAttachment*>(attachment));
        if (!atlas) continue;
        // The waiting batch goes out before the blend function below changes, or its quads would
        // be blended like the new slot's. With normal slots A and B and an additive C, A and B are
        // drawn when C is reached.
        if (slot->data->additiveBlending != additive) {
            flush(current);
            additive = slot->data->additiveBlending;
        } else if (current && current != atlas) {
            flush(current);
        }
        current = atlas;
        // Fitted to the texture's premultiplication; additive slots add onto the frame.
        const bool premultiplied = atlas->getTexture() && atlas->getTexture()->hasPremultipliedAlpha();
        kite::GL::blendFunc(premultiplied ? GL_ONE : GL_SRC_ALPHA,
                            additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // A full atlas is drawn and emptied before it grows: one of 4 quads is flushed, then
        // resized to 8. If it cannot grow, drawing ends here.
        if (atlas->getTotalQuads() == atlas->getCapacity()) {
            flush(atlas);
            if (!atlas->resizeCapacity(atlas->getCapacity() * 2)) return;
        }
        updateRegionAttachmentQuad(*attachment, *slot, quad, _premultipliedAlpha);
        atlas->updateQuad(&quad, atlas->getTotalQuads());
    }
    // The loop flushes only on a change or a full atlas, so the last batch is still waiting.
    flush(current);

    if (_debugSlots || _debugBones) drawDebug(transform);
}

void Skeleton::drawDebug(const kite::Mat4& transform) {
    kite::Director* director = kite::Director::getInstance();
    director->pushMatrix(kite::MatrixStackType::MODELVIEW);
    director->loadMatrix(kite::MatrixStackType::MODELVIEW, transform);
    if (_debugSlots) {
        kite::DrawPrimitives::setDrawColor4B(0, 0, 255, 255);
        glLineWidth(1);
        kite::TexturedQuad quad{};
        for (const spSlot* slot : _skeleton->drawOrder) {
            const spRegionAttachment* attachment = regionOf(*slot);
            if (!attachment) continue;
            // Only the corner positions are used, so the premultiplication flag makes no
            // difference here.
            updateRegionAttachmentQuad(*attachment, *slot, quad, false);
            const kite::Vec2 points[4] = {{quad.bl.vertices.x, quad.bl.vertices.y},
                                          {quad.br.vertices.x, quad.br.vertices.y},
                                          {quad.tr.vertices.x, quad.tr.vertices.y},
                                          {quad.tl.vertices.x, quad.tl.vertices.y}};
            kite::DrawPrimitives::drawPoly(points, 4, true);
        }
    }
    if (_debugBones) {
        glLineWidth(2);
        kite::DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
        for (const spBone& bone : _skeleton->bones) {
            const float length = bone.data->length;
            // The line follows the bone's local x axis, the first matrix column: length 50 at
            // world (10, 0) with m00 1 and m10 0 ends at (60, 0).
            kite::DrawPrimitives::drawLine(
                kite::Vec2(bone.worldX, bone.worldY),
                kite::Vec2(length * bone.m00 + bone.worldX, length * bone.m10 + bone.worldY));
        }
        kite::DrawPrimitives::setPointSize(4);
        kite::DrawPrimitives::setDrawColor4B(0, 0, 255, 255);
        bool root = true;
        for (const spBone& bone : _skeleton->bones) {
            kite::DrawPrimitives::drawPoint(kite::Vec2(bone.worldX, bone.worldY));
            // The first bone's point is blue; the colour turns green after it for the rest.
            if (root) kite::DrawPrimitives::setDrawColor4B(0, 255, 0, 255);
            root = false;
        }
    }
    director->popMatrix(kite::MatrixStackType::MODELVIEW);
}

} // namespace spine
