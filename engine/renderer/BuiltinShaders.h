#pragma once

namespace kite::shaders {

// Sources of the built-in programs; the program adds the precision line and the CC_ uniforms.
extern const char* const positionTextureColorVert;      // MVP, texture coordinates and colour
extern const char* const positionTextureColorNoMVPVert; // world-space vertices, projection only
extern const char* const positionColorVert;
extern const char* const positionTextureVert;
extern const char* const positionUColorVert;
extern const char* const positionLengthTextureColorVert;
extern const char* const position3DVert;
extern const char* const skinPosition3DVert;

extern const char* const positionTextureColorFrag;
extern const char* const positionTextureColorAlphaTestFrag;
extern const char* const positionColorFrag;
extern const char* const positionTextureFrag;
extern const char* const positionTextureUColorFrag;
extern const char* const positionTextureA8ColorFrag;
extern const char* const positionLengthTextureColorFrag;
extern const char* const labelDistanceFieldNormalFrag;
extern const char* const labelDistanceFieldGlowFrag;
extern const char* const labelNormalFrag;
extern const char* const labelOutlineFrag;
extern const char* const colorFrag3D;
extern const char* const colorTextureFrag3D;

} // namespace kite::shaders
