/*
 * Builds the engine's stock shader programs from a fixed table and hands them out by string key,
 * along with programs that callers add. The first getInstance call creates the cache and compiles
 * the whole table, so a GL context must be current by then. The map holds a reference to each
 * program in it and gives it up on replacement or in the destructor. Lookups return plain
 * pointers, so a caller that keeps one past a replacement or destroyInstance has to retain it.
 */
#include "renderer/GLProgramCache.h"

#include "base/Log.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"

namespace kite {

namespace {

GLProgramCache* s_sharedCache = nullptr;

struct BuiltinProgram {
    const char* key;
    // Address of the pointer to the source text, so the source is read when a program is built and
    // not when the table is set up.
    const char* const* vertex;
    const char* const* fragment;
};

// In load order; the index is the argument of loadDefaultGLProgram.
const BuiltinProgram kBuiltins[GLProgramCache::BUILTIN_COUNT] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, &shaders::positionTextureColorVert,
     &shaders::positionTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &shaders::positionTextureColorNoMVPVert,
     &shaders::positionTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, &shaders::positionTextureColorVert,
     &shaders::positionTextureColorAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, &shaders::positionTextureColorNoMVPVert,
     &shaders::positionTextureColorAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR, &shaders::positionColorVert, &shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, &shaders::positionTextureColorNoMVPVert,
     &shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE, &shaders::positionTextureVert, &shaders::positionTextureFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, &shaders::positionTextureVert,
     &shaders::positionTextureUColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, &shaders::positionTextureColorVert,
     &shaders::positionTextureA8ColorFrag},
    {GLProgram::SHADER_NAME_POSITION_U_COLOR, &shaders::positionUColorVert, &shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, &shaders::positionLengthTextureColorVert,
     &shaders::positionLengthTextureColorFrag},
    {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, &shaders::positionTextureColorVert,
     &shaders::labelDistanceFieldNormalFrag},
    {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, &shaders::positionTextureColorVert,
     &shaders::labelDistanceFieldGlowFrag},
    {GLProgram::SHADER_NAME_LABEL_NORMAL, &shaders::positionTextureColorVert, &shaders::labelNormalFrag},
    {GLProgram::SHADER_NAME_LABEL_OUTLINE, &shaders::positionTextureColorVert, &shaders::labelOutlineFrag},
    {GLProgram::SHADER_3D_POSITION, &shaders::position3DVert, &shaders::colorFrag3D},
    {GLProgram::SHADER_3D_POSITION_TEXTURE, &shaders::position3DVert, &shaders::colorTextureFrag3D},
    {GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, &shaders::skinPosition3DVert, &shaders::colorTextureFrag3D},
};

} // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!s_sharedCache) {
        s_sharedCache = new GLProgramCache();
        // The pointer is already set here, so a getInstance call made during loading would return
        // this object instead of starting a second load.
        s_sharedCache->loadDefaultGLPrograms();
    }
    return s_sharedCache;
}

// Gives up the cache's own reference; a later getInstance builds a new cache and compiles the
// table again.
void GLProgramCache::destroyInstance() {
    if (!s_sharedCache) return;
    s_sharedCache->release();
    s_sharedCache = nullptr;
}

GLProgramCache::~GLProgramCache() {
    for (auto& entry : _programs) {
        if (entry.second) entry.second->release();
    }
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    // Retaining first matters when the key already holds this same program: releasing first could
    // drop its last reference and leave a dead pointer in the map.
    if (program) program->retain();
    auto it = _programs.find(key);
    if (it != _programs.end()) {
        if (it->second) it->second->release();
        it->second = program;
    } else {
        _programs.emplace(key, program);
    }
}

const char* GLProgramCache::builtinKey(int index) {
    return index >= 0 && index < BUILTIN_COUNT ? kBuiltins[index].key : nullptr;
}

void GLProgramCache::loadDefaultGLPrograms() {
    for (int i = 0; i < BUILTIN_COUNT; ++i) {
        auto* program = new GLProgram();
        loadDefaultGLProgram(program, i);
        // A key that is already taken wins and the fresh program is released; otherwise the map
        // takes over the reference that came with new, so there is no extra retain.
        if (_programs.count(kBuiltins[i].key) == 0)
            _programs.emplace(kBuiltins[i].key, program);
        else
            program->release();
    }
}

void GLProgramCache::reloadDefaultGLPrograms() {
    for (int i = 0; i < BUILTIN_COUNT; ++i) {
        GLProgram* program = getGLProgram(kBuiltins[i].key);
        if (!program) continue;
        program->reset();
        loadDefaultGLProgram(program, i);
    }
}

void GLProgramCache::loadDefaultGLProgram(GLProgram* program, int index) {
    if (index < 0 || index >= BUILTIN_COUNT) return;
    const BuiltinProgram& builtin = kBuiltins[index];
    // On a compile failure the logs are written and the program stays unlinked, but its key keeps
    // it, so getGLProgram still returns it.
    if (!program->initWithByteArrays(*builtin.vertex, *builtin.fragment)) {
        log("GLProgramCache: failed to compile \"%s\": %s%s", builtin.key,
            program->getVertexShaderLog().c_str(), program->getFragmentShaderLog().c_str());
        return;
    }
    // Uniform locations exist only in a linked program, so link has to come before updateUniforms.
    program->link();
    program->updateUniforms();
}

} // namespace kite
