#pragma once

#include "renderer/TexturedQuad.h"
#include "skeleton/runtime/Atlas.h"
#include "skeleton/runtime/Pose.h"

#include <cstddef>
#include <string>

// The engine side of the runtime's glue hooks.
namespace spine {

// Registers the functions below with the runtime; safe to call again.
void installEngineGlue();

// The page's texture from the texture cache, wrapped in a retained texture atlas of capacity 4.
bool createAtlasPageTexture(spAtlasPage& page, const std::string& path);
void disposeAtlasPageTexture(spAtlasPage& page);
// The file through the engine's file utilities (search paths apply), malloc'ed, zero-terminated.
char* readFileForKit(const std::string& path, size_t* length);
// Corners, colour (skeleton colour times slot colour, premultiplied on request) and texture
// coordinates of a region attachment; z is left as it is.
void updateRegionAttachmentQuad(const spRegionAttachment& attachment, const spSlot& slot,
                                kite::TexturedQuad& quad, bool premultipliedAlpha);

} // namespace spine
