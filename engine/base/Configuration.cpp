/*
 * Keeps settings in one map under dotted keys and mirrors the GL facts in typed fields for cheap
 * access. First use fills in the build facts; gatherGPUInfo later copies the driver's answers into
 * both the fields and the map, and loadConfigFile adds settings from a file. Forced capabilities
 * act on the fields alone: the map goes on holding what the driver said, so the two can differ
 * while an override is active.
 */
#include "base/Configuration.h"

#include "base/FileUtils.h"
#include "base/GLInfoProvider.h"
#include "base/Log.h"
#include "base/Version.h"

namespace kite {

namespace {

Configuration* s_sharedConfiguration = nullptr;

} // namespace

Configuration* Configuration::getInstance() {
    if (s_sharedConfiguration == nullptr) {
        s_sharedConfiguration = new Configuration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance() {
    if (s_sharedConfiguration == nullptr) return;
    Configuration* configuration = s_sharedConfiguration;
    // Cleared before the release, so the static never points at an object that is going away.
    // Anyone who retained the configuration keeps it alive.
    s_sharedConfiguration = nullptr;
    configuration->release();
}

Configuration::Configuration() {
    _valueDict.max_load_factor(1.0f);
}

Configuration::~Configuration() = default;

bool Configuration::init() {
    _valueDict["kite.version"] = Value(engineVersion());
    _valueDict["kite.compiled_with_profiler"] = Value(false);
    _valueDict["kite.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["kite.build_type"] = Value("RELEASE");
    return true;
}

void Configuration::gatherGPUInfo() {
    if (_glInfoProvider == nullptr) {
        log("Configuration::gatherGPUInfo: no GL info provider, GL facts not read");
        return;
    }
    GLInfoProvider& gl = *_glInfoProvider;
    _valueDict["gl.vendor"] = Value(gl.getString(GLInfoProvider::VENDOR));
    _valueDict["gl.renderer"] = Value(gl.getString(GLInfoProvider::RENDERER));
    _valueDict["gl.version"] = Value(gl.getString(GLInfoProvider::VERSION));

    // A copy: the driver's text belongs to the context, which may go away before we do.
    const char* extensions = gl.getString(GLInfoProvider::EXTENSIONS);
    // Null text becomes nullopt, which makes each extension check below answer false. The checks
    // read this member, so it must be set before the first storeExtensionFlag.
    _glExtensions = extensions ? std::optional<std::string>(extensions) : std::nullopt;

    _maxTextureSize = gl.getInteger(GLInfoProvider::MAX_TEXTURE_SIZE);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);
    _maxTextureUnits = gl.getInteger(GLInfoProvider::MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);
    _maxSamplesAllowed = gl.getInteger(GLInfoProvider::MAX_SAMPLES);
    _valueDict["gl.max_samples_allowed"] = Value(_maxSamplesAllowed);

    storeExtensionFlag(_supportsETC1, "gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture");
    storeExtensionFlag(_supportsS3TC, "gl.supports_S3TC", "GL_EXT_texture_compression_s3tc");
    storeExtensionFlag(_supportsATITC, "gl.supports_ATITC", "GL_AMD_compressed_ATC_texture");
    storeExtensionFlag(_supportsPVRTC, "gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc");
    // Set without asking the driver; it is false only until the first successful gathering.
    _supportsNPOT = true;
    _valueDict["gl.supports_NPOT"] = Value(_supportsNPOT);
    // Three eights: any longer name that begins with it matches too.
    storeExtensionFlag(_supportsBGRA8888, "gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888");
    storeExtensionFlag(_supportsDiscardFramebuffer, "gl.supports_discard_framebuffer",
                       "GL_EXT_discard_framebuffer");
    // Any vendor's vertex-array-object extension.
    storeExtensionFlag(_supportsShareableVAO, "gl.supports_vertex_array_object", "vertex_array_object");
    storeExtensionFlag(_supportsMapBuffer, "gl.supports_map_buffer", "GL_OES_mapbuffer");
    // What the driver says is kept for clearCapabilityOverrides; the forced values stand.
    for (auto& [capability, on] : _driverValues) on = *capabilityFlag(capability);
    // Must follow the saving of the driver's values: the other way round, forced values would be
    // recorded as the driver's and clearing could not undo them.
    applyOverrides();
}

// The one place that ties a capability to its field. Callers dereference the result unchecked, so
// a new enumerator needs a case here.
bool* Configuration::capabilityFlag(GLCapability capability) {
    switch (capability) {
    case GLCapability::VAO:
        return &_supportsShareableVAO;
    case GLCapability::MAP_BUFFER:
        return &_supportsMapBuffer;
    case GLCapability::S3TC:
        return &_supportsS3TC;
    case GLCapability::BGRA8888:
        return &_supportsBGRA8888;
    }
    return nullptr;
}

void Configuration::applyOverrides() {
    for (const auto& [capability, on] : _overrides) *capabilityFlag(capability) = on;
}

void Configuration::overrideCapability(GLCapability capability, bool on) {
    // try_emplace records the value only on the first override. If the driver said false and the
    // capability is forced on twice, the second call finds the entry and keeps false rather than
    // saving the forced true. An override made before gathering saves the initial false, which
    // gatherGPUInfo then replaces.
    _driverValues.try_emplace(capability, *capabilityFlag(capability));
    _overrides[capability] = on;
    applyOverrides();
}

void Configuration::clearCapabilityOverrides() {
    // Only capabilities that were overridden have an entry here, so the other fields are left
    // alone.
    for (const auto& [capability, on] : _driverValues) *capabilityFlag(capability) = on;
    _overrides.clear();
    _driverValues.clear();
}

void Configuration::storeExtensionFlag(bool& flag, const char* key, const char* extension) {
    flag = checkForGLExtension(extension);
    _valueDict[key] = Value(flag);
}

bool Configuration::checkForGLExtension(const std::string& searchName) const {
    // A plain substring search, not a match of whole names: "vertex_array_object" is found inside
    // "GL_OES_vertex_array_object".
    return _glExtensions && _glExtensions->find(searchName) != std::string::npos;
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    auto found = _valueDict.find(key);
    return found != _valueDict.end() ? found->second : defaultValue;
}

void Configuration::setValue(const std::string& key, const Value& value) {
    // Changes the map alone. Setting "gl.max_texture_size" here leaves getMaxTextureSize as it
    // was, and the next gatherGPUInfo overwrites the key.
    _valueDict[key] = value;
}

std::string Configuration::getInfo() const {
    return Value(_valueDict).getDescription();
}

void Configuration::loadConfigFile(const std::string& filename) {
    ValueMap file = FileUtils::getInstance()->getValueMapFromFile(filename);

    auto metadata = file.find("metadata");
    // The type is checked before the value is read as a map; a file failing any of these checks
    // adds nothing.
    if (metadata == file.end() || metadata->second.getType() != Value::Type::MAP) return;
    const ValueMap& metadataMap = metadata->second.asValueMap();
    auto format = metadataMap.find("format");
    if (format == metadataMap.end() || format->second.asInt() != 1) return;

    auto data = file.find("data");
    if (data == file.end() || data->second.getType() != Value::Type::MAP) return;
    // emplace leaves existing keys alone, so a file cannot replace "kite.version", and of two
    // files setting the same key the first one loaded wins.
    for (const auto& [key, value] : data->second.asValueMap()) _valueDict.emplace(key, value);
}

} // namespace kite
