/*
 * Connects the runtime to the engine: file reading, atlas page textures and quads for drawing. The
 * installed hooks let the runtime read a file and create or dispose a page's texture; the created
 * atlas sits in the page's rendererObject until disposal. Quad filling is called directly by the
 * drawing code.
 */
#include "skeleton/SkeletonGlue.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "skeleton/runtime/Glue.h"

#include <cstdlib>
#include <cstring>

namespace spine {

void installEngineGlue() {
    spGlueHooks& hooks = glueHooks();
    hooks.readFile = readFileForKit;
    hooks.createAtlasPageTexture = createAtlasPageTexture;
    hooks.disposeAtlasPageTexture = disposeAtlasPageTexture;
}

bool createAtlasPageTexture(spAtlasPage& page, const std::string& path) {
    kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
    kite::Texture2D* texture = cache ? cache->addImage(path) : nullptr;
    kite::TextureAtlas* atlas = texture ? kite::TextureAtlas::create(texture, 4) : nullptr;
    if (!atlas) {
        kite::log("skeleton: cannot load atlas page image %s", path.c_str());
        return false;
    }
    // Both filters must be Nearest; a mixed pair leaves the texture's parameters alone.
    if (page.minFilter == "Nearest" && page.magFilter == "Nearest") texture->setAliasTexParameters();
    // The page holds its own reference through rendererObject, which disposeAtlasPageTexture
    // releases.
    atlas->retain();
    page.rendererObject = atlas;
    page.width = texture->getPixelsWide();
    page.height = texture->getPixelsHigh();
    return true;
}

void disposeAtlasPageTexture(spAtlasPage& page) {
    if (auto* atlas = static_cast<kite::TextureAtlas*>(page.rendererObject)) atlas->release();
    // Cleared so that a second disposal does not release again.
    page.rendererObject = nullptr;
}

char* readFileForKit(const std::string& path, size_t* length) {
    *length = 0;
    const kite::Data data = kite::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) return nullptr;
    const size_t size = static_cast<size_t>(data.getSize());
    // One byte more for the terminator, which length does not count: a 10-byte file takes 11 bytes
    // and reports 10.
    auto* bytes = static_cast<char*>(std::malloc(size + 1));
    if (!bytes) return nullptr;
    std::memcpy(bytes, data.getBytes(), size);
    bytes[size] = 0;
    *length = size;
    return bytes;
}

namespace {
GLubyte toByte(float value) {
    // Negated so that NaN also gives 0; casting it to a byte would be undefined.
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<GLubyte>(value);
}
} // namespace

void updateRegionAttachmentQuad(const spRegionAttachment& attachment, const spSlot& slot,
                                kite::TexturedQuad& quad, bool premultipliedAlpha) {
    const spSkeleton& skeleton = *slot.skeleton;
    float vertices[8];
    attachment.computeWorldVertices(skeleton.x, skeleton.y, *slot.bone, vertices);

    GLubyte r = toByte(skeleton.r * slot.r * 255);
    GLubyte g = toByte(skeleton.g * slot.g * 255);
    GLubyte b = toByte(skeleton.b * slot.b * 255);
    const float alpha = skeleton.a * slot.a;
    if (premultipliedAlpha) {
        // This scales the byte already cut down: red 0.5 gives 127, and alpha 0.5 then makes it
        // 63.
        r = toByte(r * alpha);
        g = toByte(g * alpha);
        b = toByte(b * alpha);
    }
    const kite::Color4B colour(r, g, b, toByte(alpha * 255));

    // The order of computeWorldVertices and uvs: bottom left, top left, top right, bottom right.
    kite::QuadVertex* corners[4] = {&quad.bl, &quad.tl, &quad.tr, &quad.br};
    for (int i = 0; i < 4; ++i) {
        corners[i]->colors = colour;
        corners[i]->vertices.x = vertices[i * 2];
        corners[i]->vertices.y = vertices[i * 2 + 1];
        corners[i]->texCoords.u = attachment.uvs[i * 2];
        corners[i]->texCoords.v = attachment.uvs[i * 2 + 1];
    }
}

} // namespace spine
