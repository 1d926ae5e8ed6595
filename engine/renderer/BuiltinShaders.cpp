/*
 * Holds the GLSL source text of the built-in vertex and fragment shaders. A vertex shader places
 * the vertex and passes colour or texture coordinates on in varyings; a fragment shader that reads
 * them must use the same names, so the sources pair up by varying name. CC_MVPMatrix, CC_PMatrix
 * and CC_Texture0 are used but not declared here, so the text compiles only after the program has
 * added them. The GL_ES branches exist because precision qualifiers matter on ES.
 */
#include "renderer/BuiltinShaders.h"

namespace kite::shaders {

// The header's extern declarations must be seen before these definitions: a const pointer at
// namespace scope would otherwise be local to this file and fail to link elsewhere.
const char* const positionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Applies no model-view, so the vertices must already be transformed by the CPU. Quads with
// different transforms can then share one draw call.
const char* const positionTextureColorNoMVPVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const positionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const positionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// One colour for the whole draw, from a uniform instead of an attribute. DrawPrimitives looks up
// u_color and u_pointSize by these names; the point size has effect only when drawing GL_POINTS.
const char* const positionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Multiplies the colour by its alpha here, so (1, 0.5, 0, 0.5) leaves as (0.5, 0.25, 0, 0.5) and
// suits a source blend factor of GL_ONE. The lower-case v_texcoord and v_color match
// positionLengthTextureColorFrag, not the other fragment shaders.
const char* const positionLengthTextureColorVert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// Flips the vertical texture coordinate, so 0.25 becomes 0.75. TextureCoordOut is the varying name
// the 3D fragment shaders declare.
const char* const position3DVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Blends up to four joints per vertex. Each joint takes three vec4 palette entries, the rows of a
// 3 x 4 matrix, so joint 2 uses entries 6 to 8 and indices must stay below 60. The rows are summed
// by weight before the position is transformed once. Weights should add up to 1, as w is fixed at
// 1: weights 0.75 and 0.25 on x translations 4 and 8 move the vertex by 5. The first joint is
// applied untested; the others are skipped at weight 0.
const char* const skinPosition3DVert = R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;

const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

varying vec2 TextureCoordOut;

vec4 skinnedPosition()
{
    int index = int(a_blendIndex[0]) * 3;
    float weight = a_blendWeight[0];
    vec4 row0 = u_matrixPalette[index] * weight;
    vec4 row1 = u_matrixPalette[index + 1] * weight;
    vec4 row2 = u_matrixPalette[index + 2] * weight;

    weight = a_blendWeight[1];
    if (weight > 0.0)
    {
        index = int(a_blendIndex[1]) * 3;
        row0 += u_matrixPalette[index] * weight;
        row1 += u_matrixPalette[index + 1] * weight;
        row2 += u_matrixPalette[index + 2] * weight;
    }

    weight = a_blendWeight[2];
    if (weight > 0.0)
    {
        index = int(a_blendIndex[2]) * 3;
        row0 += u_matrixPalette[index] * weight;
        row1 += u_matrixPalette[index + 1] * weight;
        row2 += u_matrixPalette[index + 2] * weight;
    }

    weight = a_blendWeight[3];
    if (weight > 0.0)
    {
        index = int(a_blendIndex[3]) * 3;
        row0 += u_matrixPalette[index] * weight;
        row1 += u_matrixPalette[index + 1] * weight;
        row2 += u_matrixPalette[index + 2] * weight;
    }

    vec4 p = vec4(a_position, 1.0);
    return vec4(dot(p, row0), dot(p, row1), dot(p, row2), 1.0);
}

void main()
{
    gl_Position = CC_MVPMatrix * skinnedPosition();
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

const char* const positionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// Tests the texture's own alpha before the vertex colour is applied, so fading a sprite does not
// change its cut-out shape. A texel equal to the threshold is dropped as well. Discarded fragments
// write no depth or stencil either, which plain blending would not prevent.
const char* const positionTextureColorAlphaTestFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float CC_alpha_value;

void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const positionColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const positionTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// Needs only v_texCoord from the vertex shader; the tint is a uniform and so the same for the
// whole draw.
const char* const positionTextureUColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

// Takes only alpha from the texture. An alpha-only texture samples as black in its colour
// channels, so multiplying the whole texel in would lose the vertex colour.
const char* const positionTextureA8ColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// Draws a round dot from texture coordinates centred on 0: (0.6, 0.6) has length about 0.85 and is
// kept, (0.8, 0.8) about 1.13 and becomes zero. Length exactly 1 is still inside. Outside pixels
// are output as transparent black, not discarded, so blending must be on to hide them.
const char* const positionLengthTextureColorFrag = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// The texture's alpha is a distance with the glyph edge at 0.5. A band of 0.04 on each side
// smooths the edge: 0.46 and below is clear, 0.54 and above is solid, and 0.48 gives about 0.16.
const char* const labelDistanceFieldNormalFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// The glyph fades into the effect colour across the same edge band, while mu carries the glow
// outward. The square root makes the glow start at distance 0.25: at 0.36 alpha is 0 and mu is
// about 0.10, so only a faint effect colour shows.
const char* const labelDistanceFieldGlowFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

// Uses the texture's alpha as glyph coverage, with no distance threshold.
const char* const labelNormalFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// Expects glyph coverage in alpha and outline coverage in red. Red must be above 0 under the glyph
// body too, since texels without it are discarded. With alpha 0.25 and red 1, the colour is a
// quarter text and three quarters outline, at full coverage.
const char* const labelOutlineFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if (outlineAlpha > 0.0)
    {
        vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
    }
    else
    {
        discard;
    }
}
)";

const char* const colorFrag3D = R"(
#ifdef GL_ES
varying mediump vec2 TextureCoordOut;
#else
varying vec2 TextureCoordOut;
#endif
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)";

// Samples at TextureCoordOut, so it pairs with the two 3D vertex shaders, which have already
// flipped the coordinate.
const char* const colorTextureFrag3D = R"(
#ifdef GL_ES
varying mediump vec2 TextureCoordOut;
#else
varying vec2 TextureCoordOut;
#endif
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * u_color;
}
)";

} // namespace kite::shaders
