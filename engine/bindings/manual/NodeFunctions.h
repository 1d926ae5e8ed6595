#pragma once

#include "bindings/MozJS.h"

// Hand-written functions of nodes, textures, tile layers, draw nodes, menus, labels and GL
// programs that the generated tables cannot express.

// Node: one structure or two numbers.
bool js_kite_CCNode_setPosition(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCNode_setContentSize(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCNode_setAnchorPoint(JSContext* cx, unsigned argc, JS::Value* vp);
// A colour of three bytes, and the opacity when the object has "a".
bool js_kite_CCNode_setColor(JSContext* cx, unsigned argc, JS::Value* vp);
// The native initialiser's result.
bool js_kite_CCScene_init(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCLayer_init(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_Sprite_textureLoaded(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_SpriteBatchNode_getDescendants(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_NodeGrid_setGrid(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCMenu_alignItemsInRows(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCMenu_alignItemsInColumns(JSContext* cx, unsigned argc, JS::Value* vp);

// Textures, tile layers and draw nodes.
bool js_kite_CCTexture2D_setTexParameters(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCTMXLayer_getTileFlagsAt(JSContext* cx, unsigned argc, JS::Value* vp);
// A Uint32Array of the layer's cells; empty for a layer without tiles.
bool js_kite_CCTMXLayer_getTiles(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCDrawNode_drawPolygon(JSContext* cx, unsigned argc, JS::Value* vp);

// Labels from a plain TTF configuration object.
bool js_kite_Label_createWithTTF(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_Label_setTTFConfig(JSContext* cx, unsigned argc, JS::Value* vp);

// GL programs.
bool js_kite_GLProgram_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_GLProgram_createWithString(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCGLProgram_setUniformLocationWith4f(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCGLProgram_getProgram(JSContext* cx, unsigned argc, JS::Value* vp);
