/*
 * Builds GL shader programs and feeds their uniforms. A program goes through init (compile and
 * attach), link (fix attribute locations, link, list the active attributes and uniforms) and
 * updateUniforms (find the built-in CC_ uniforms and assign the texture units); the create
 * functions run all three in that order. When drawing, use() comes first, then
 * setUniformsForBuiltins and the setters. The setters share a per-location copy of the last bytes
 * sent and skip the GL call when nothing changed, so that copy has to match what the GL program
 * holds.
 */
#include "renderer/GLProgram.h"

#include "base/FileUtils.h"
#include "base/LegacyString.h"
#include "base/Log.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kite {

// A constant and its text do not always agree: the ALPHA_TEST names below lack the COLOR that
// their strings contain. Use the constants rather than spelling out the strings.
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
    "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* const GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgram::SHADER_3D_POSITION = "Shader3DPosition";
const char* const GLProgram::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";

// Not one of the built-ins below, yet parseUniforms skips it for its CC_ prefix, so getUniform
// returns null for it; getUniformLocationForName finds it.
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";
// Indexed by the UNIFORM_* enum, so the order here must follow the enum; updateUniforms pairs the
// two by position.
const char* const GLProgram::BUILTIN_UNIFORM_NAMES[UNIFORM_MAX] = {
    "CC_PMatrix",  "CC_MVMatrix", "CC_MVPMatrix", "CC_Time",     "CC_SinTime",  "CC_CosTime",
    "CC_Random01", "CC_Texture0", "CC_Texture1",  "CC_Texture2", "CC_Texture3",
};

// A shader has to spell its inputs this way to get the fixed locations 0 to 3 that link() binds.
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";

namespace {

// Put ahead of each shader source, which can therefore use these uniforms without declaring them.
// Those a program leaves unused are not active and get location -1.
const char* const kBuiltinPrelude = "uniform mat4 CC_PMatrix;\n"
                                    "uniform mat4 CC_MVMatrix;\n"
                                    "uniform mat4 CC_MVPMatrix;\n"
                                    "uniform vec4 CC_Time;\n"
                                    "uniform vec4 CC_SinTime;\n"
                                    "uniform vec4 CC_CosTime;\n"
                                    "uniform vec4 CC_Random01;\n"
                                    "uniform sampler2D CC_Texture0;\n"
                                    "uniform sampler2D CC_Texture1;\n"
                                    "uniform sampler2D CC_Texture2;\n"
                                    "uniform sampler2D CC_Texture3;\n"
                                    "//CC INCLUDES END\n\n";

// The draw node's texture coordinates arrive under this name; it shares the fixed location.
const char* const kDrawNodeTexCoordName = "a_texcoord";

// The log of one shader, or an empty string for name 0, which GL would answer with an error.
std::string shaderLog(GLuint shader) {
    if (shader == 0) return "";
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return "";
    std::string text(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    // The reported length counts the terminating null, so a 5-character log arrives as 6; cutting
    // at the first null drops it.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return "";
    std::string text(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

} // namespace

// updateUniforms comes after link because uniform locations exist only in a linked program. On
// failure the delete runs the destructor, which frees whatever shaders and program were already
// made.
GLProgram* GLProgram::createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray) {
    auto* program = new (std::nothrow) GLProgram();
    if (!program) return nullptr;
    if (program->initWithByteArrays(vShaderByteArray, fShaderByteArray) && program->link()) {
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vShaderFilename,
                                          const std::string& fShaderFilename) {
    auto* program = new (std::nothrow) GLProgram();
    if (!program) return nullptr;
    if (program->initWithFilenames(vShaderFilename, fShaderFilename) && program->link()) {
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

// Zeroing the names makes a second call harmless. The program goes through GL::deleteProgram, the
// counterpart of the GL::useProgram wrapper that use() calls.
void GLProgram::deleteGLObjects() {
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    if (_program) GL::deleteProgram(_program);
    _vertShader = _fragShader = 0;
    _program = 0;
}

// After reset() the names are 0, so destruction then makes no GL call.
GLProgram::~GLProgram() {
    deleteGLObjects();
}

// A null source leaves its stage out. When a compile fails, the shader stays in its member, so its
// log can still be read until the next init or the destructor deletes it.
bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray) {
    // A second init, or one after a failed compile, replaces what the last one made.
    deleteGLObjects();
    _program = glCreateProgram();
    if (vShaderByteArray && !compileShader(&_vertShader, GL_VERTEX_SHADER, vShaderByteArray)) return false;
    if (fShaderByteArray && !compileShader(&_fragShader, GL_FRAGMENT_SHADER, fShaderByteArray)) return false;
    if (_vertShader) glAttachShader(_program, _vertShader);
    if (_fragShader) glAttachShader(_program, _fragShader);
    // A new program has received no values yet; entries left from the previous one would suppress
    // a first upload that happens to be equal.
    _uniformValues.clear();
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename) {
    FileUtils* files = FileUtils::getInstance();
    // c_str() is not null even for an empty string, so this route compiles both stages, unlike
    // initWithByteArrays with a null source.
    const std::string vertexSource = files->getStringFromFile(files->fullPathForFilename(vShaderFilename));
    const std::string fragmentSource = files->getStringFromFile(files->fullPathForFilename(fShaderFilename));
    return initWithByteArrays(vertexSource.c_str(), fragmentSource.c_str());
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source) {
    if (!source) return false;
    // GL joins the strings in order. The precision line must come first, because fragment shaders
    // have no default float precision and the prelude already declares float uniforms. A source
    // cannot carry its own #version line, as that would no longer be at the start.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kBuiltinPrelude,
        source,
    };
    *shader = glCreateShader(type);
    // Null lengths tell GL that each string ends at its null character.
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

// Has to run before glLinkProgram, since a binding only counts at the next link. Binding a name
// the shader does not have is no error.
void GLProgram::bindPredefinedVertexAttribs() {
    glBindAttribLocation(_program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(_program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glBindAttribLocation(_program, VERTEX_ATTRIB_NORMAL, ATTRIBUTE_NAME_NORMAL);
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, kDrawNodeTexCoordName);
}

bool GLProgram::link() {
    bindPredefinedVertexAttribs();
    glLinkProgram(_program);
    // Counted before the status is looked at, because the tables below are cleared and read anew
    // even when the link fails.
    ++_linkCount;
    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    parseVertexAttribs();
    parseUniforms();
    // GL keeps an attached shader alive until the program goes, so only the names are given up
    // here. From now on the shader logs read as empty.
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;
    if (status != GL_TRUE) {
        log("GLProgram: failed to link program %u: %s", _program, programLog(_program).c_str());
        return false;
    }
    return true;
}

void GLProgram::parseVertexAttribs() {
    _vertexAttribs.clear();
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    if (count <= 0 || maxLength <= 0) return;
    std::vector<GLchar> name(static_cast<size_t>(maxLength) + 1);
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attribute;
        GLsizei length = 0;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), maxLength, &length, &attribute.size,
                          &attribute.type, name.data());
        attribute.name.assign(name.data(), static_cast<size_t>(length));
        // The loop index i is only the position in GL's list; the location can differ. If a_color
        // is listed first, i is 0 but its index is 1.
        attribute.index = static_cast<GLuint>(glGetAttribLocation(_program, attribute.name.c_str()));
        _vertexAttribs[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms() {
    _userUniforms.clear();
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    if (count <= 0 || maxLength <= 0) return;
    std::vector<GLchar> name(static_cast<size_t>(maxLength) + 1);
    for (GLint i = 0; i < count; ++i) {
        Uniform uniform;
        GLsizei length = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), maxLength, &length, &uniform.size, &uniform.type,
                           name.data());
        uniform.name.assign(name.data(), static_cast<size_t>(length));
        // Built-ins stay out of the user table; updateUniforms looks them up by name instead.
        if (uniform.name.compare(0, 3, "CC_") == 0) continue;
        // GL reports an array under its first element, so "u_lights[0]" of size 4 is stored as
        // "u_lights", the name callers ask for.
        if (uniform.size > 1 && maxLength > 3) {
            const auto bracket = uniform.name.rfind('[');
            if (bracket != std::string::npos) uniform.name.resize(bracket);
        }
        uniform.location = glGetUniformLocation(_program, uniform.name.c_str());
        // Takes one pending error flag, if there is one, so that a later error check does not meet
        // it.
        glGetError();
        _userUniforms[uniform.name] = uniform;
    }
}

// Link does not refresh these locations, so this has to follow a link. It also makes the program
// current, a side effect for the caller.
void GLProgram::updateUniforms() {
    for (int i = 0; i < UNIFORM_MAX; ++i) {
        _builtInUniforms[i] = glGetUniformLocation(_program, BUILTIN_UNIFORM_NAMES[i]);
    }
    _flags.usesP = _builtInUniforms[UNIFORM_P_MATRIX] != -1;
    _flags.usesMV = _builtInUniforms[UNIFORM_MV_MATRIX] != -1;
    _flags.usesMVP = _builtInUniforms[UNIFORM_MVP_MATRIX] != -1;
    // One flag covers all three time vectors; those the shader lacks have location -1, which the
    // setters ignore.
    _flags.usesTime = _builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
                      _builtInUniforms[UNIFORM_COS_TIME] != -1;
    _flags.usesRandom = _builtInUniforms[UNIFORM_RANDOM01] != -1;
    // glUniform calls write to the current program, so this must precede the sampler setup.
    use();
    // CC_Texture0 to CC_Texture3 read from units 0 to 3. This relies on the four UNIFORM_SAMPLER
    // entries being consecutive, and the values stay with the program, so they are not set again
    // for each draw.
    for (int unit = 0; unit < 4; ++unit) {
        const GLint location = _builtInUniforms[UNIFORM_SAMPLER0 + unit];
        if (location != -1) setUniformLocationWith1i(location, unit);
    }
}

void GLProgram::use() {
    GL::useProgram(_program);
}

void GLProgram::setUniformsForBuiltins() {
    setUniformsForBuiltins(RenderHost::matrix(MatrixStackType::MODELVIEW));
}

// Expects the program to be current already; it does not call use(). Without a host the projection
// is the identity and the time is 0.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    RenderHost* host = RenderHost::get();
    const Mat4 projection = host ? host->getMatrix(MatrixStackType::PROJECTION) : Mat4::IDENTITY;
    if (_flags.usesP) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
    if (_flags.usesMV) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
    if (_flags.usesMVP) {
        const Mat4 mvp = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], mvp.m, 1);
    }
    if (_flags.usesTime) {
        // Time follows the frame count, not a clock: 120 frames at an interval of 1/60 give t = 2
        // and a CC_Time of (0.2, 2, 4, 8).
        const auto t =
            host ? static_cast<float>(host->getTotalFrames() * host->getAnimationInterval()) : 0.0f;
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], t / 10.0f, t, t * 2, t * 4);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], t * 0.125f, t * 0.25f, t * 0.5f,
                                 std::sin(t));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], t * 0.125f, t * 0.25f, t * 0.5f,
                                 std::cos(t));
    }
    if (_flags.usesRandom) {
        // The divisor is 2^31, so with a RAND_MAX of 2^31 - 1 each component falls between 0 and
        // 1: a draw of 1073741824 gives 0.5.
        constexpr float scale = 1.0f / 2147483648.0f;
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], static_cast<float>(std::rand()) * scale,
                                 static_cast<float>(std::rand()) * scale,
                                 static_cast<float>(std::rand()) * scale,
                                 static_cast<float>(std::rand()) * scale);
    }
}

void GLProgram::reset() {
    _vertShader = _fragShader = 0;
    _program = 0;
    for (auto& location : _builtInUniforms) location = 0;
    // Whatever program comes next has not received these values, and a kept entry would make a
    // setter skip an upload it needs.
    _uniformValues.clear();
}

// Searches the table filled at link, without a GL call. Null for an inactive or unknown name and
// for any CC_ name.
Uniform* GLProgram::getUniform(const std::string& name) {
    auto it = _userUniforms.find(name);
    return it == _userUniforms.end() ? nullptr : &it->second;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    auto it = _vertexAttribs.find(name);
    return it == _vertexAttribs.end() ? nullptr : &it->second;
}

// Asks GL on each call. A null name gives -1, the same as an unknown one, and the setters ignore
// that location.
GLint GLProgram::getUniformLocation(__String* name) const {
    return name ? glGetUniformLocation(_program, name->getCString()) : -1;
}

GLint GLProgram::getUniformLocationForName(const char* name) const {
    return name ? glGetUniformLocation(_program, name) : -1;
}

GLint GLProgram::getAttribLocation(const std::string& attributeName) const {
    return glGetAttribLocation(_program, attributeName.c_str());
}

// Has no effect on a program already linked until link() runs again. That call first rebinds the
// predefined names, so a different index given here for one of them is lost.
void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) const {
    glBindAttribLocation(_program, index, attributeName.c_str());
}

// Useful between a failed compile and the next init; link() zeroes the shader names, after which
// both log getters return an empty string.
std::string GLProgram::getVertexShaderLog() const {
    return shaderLog(_vertShader);
}
std::string GLProgram::getFragmentShaderLog() const {
    return shaderLog(_fragShader);
}

std::string GLProgram::getDescription() const {
    char text[128];
    std::snprintf(text, sizeof text,
                  "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  reinterpret_cast<size_t>(this), static_cast<int>(_program), static_cast<int>(_vertShader),
                  static_cast<int>(_fragShader));
    return text;
}

// The filter behind the setters. Location -1 is refused, and the first value for a location counts
// as a change. The new bytes are stored before anything is sent, so a caller that gets true must
// make the GL call.
bool GLProgram::updateUniformLocation(GLint location, const void* data, size_t bytes) {
    if (location < 0) return false;
    const auto* begin = static_cast<const unsigned char*>(data);
    auto it = _uniformValues.find(location);
    if (it == _uniformValues.end()) {
        _uniformValues.emplace(location, std::vector<unsigned char>(begin, begin + bytes));
        return true;
    }
    std::vector<unsigned char>& stored = it->second;
    // Compares raw bytes, so 0.0 and -0.0 count as different, and so does a change in array
    // length: one matrix (64 bytes) followed by two (128).
    if (stored.size() == bytes && std::memcmp(stored.data(), data, bytes) == 0) return false;
    stored.assign(begin, begin + bytes);
    return true;
}

// As with the setters below, this program must be current: glUniform writes to the current program
// while the stored copy belongs to this object, and the two would drift apart.
void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (updateUniformLocation(location, &i1, sizeof i1)) glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2) {
    // Gathered into an array so that the components form one run of bytes to compare and store.
    const GLint values[] = {i1, i2};
    if (updateUniformLocation(location, values, sizeof values)) glUniform2i(location, i1, i2);
}

void GLProgram::setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3) {
    const GLint values[] = {i1, i2, i3};
    if (updateUniformLocation(location, values, sizeof values)) glUniform3i(location, i1, i2, i3);
}

void GLProgram::setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4) {
    const GLint values[] = {i1, i2, i3, i4};
    if (updateUniformLocation(location, values, sizeof values)) glUniform4i(location, i1, i2, i3, i4);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (updateUniformLocation(location, &f1, sizeof f1)) glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    const GLfloat values[] = {f1, f2};
    if (updateUniformLocation(location, values, sizeof values)) glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    const GLfloat values[] = {f1, f2, f3};
    if (updateUniformLocation(location, values, sizeof values)) glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    const GLfloat values[] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, values, sizeof values)) glUniform4f(location, f1, f2, f3, f4);
}

// floats must hold 4 * numberOfArrays values, all of which are read for the comparison: two
// vectors are 32 bytes.
void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays)) {
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

// Sixteen floats per matrix, in column-major order, because OpenGL ES 2 accepts only GL_FALSE for
// the transpose argument.
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                unsigned numberOfMatrices) {
    if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices)) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
    }
}

} // namespace kite
