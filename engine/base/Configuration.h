#pragma once

#include "base/Ref.h"
#include "base/Value.h"

#include <map>
#include <optional>
#include <string>

namespace kite {

class GLInfoProvider;

// Capabilities that tests and tools can force on or off, whatever the driver says.
enum class GLCapability { VAO, MAP_BUFFER, S3TC, BGRA8888 };

// The process-wide store of GL capabilities and dotted-key settings ("kite.fps", "gl.vendor",
// ...). The GL facts are zero and false until gatherGPUInfo has run.
class Configuration : public Ref {
public:
    // Created, with init run, on first use.
    static Configuration* getInstance();
    // Releases the singleton; a later getInstance builds a fresh one.
    static void destroyInstance();

    ~Configuration() override;

    // Writes the "kite.*" build facts.
    bool init();

    // Where gatherGPUInfo reads the driver's facts; not owned. Null removes it.
    void setGLInfoProvider(GLInfoProvider* provider) { _glInfoProvider = provider; }
    // Reads the driver's strings, limits and extensions into the fields and the "gl.*" keys;
    // runs again on each new GL view. Without a provider it changes nothing.
    void gatherGPUInfo();

    // A copy of the stored value, or the default when the key is missing.
    Value getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    void setValue(const std::string& key, const Value& value);
    // Adds the "data" settings of a property list whose "metadata" has "format" 1; keys already
    // present keep their values. Anything else changes nothing.
    void loadConfigFile(const std::string& filename);
    // The description of all settings as one map value.
    std::string getInfo() const;

    // True when the extension text has been read and contains the name.
    bool checkForGLExtension(const std::string& searchName) const;

    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxModelviewStackDepth() const { return _maxModelviewStackDepth; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    // ETC textures are always decoded in software here, whatever the driver offers.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }
    // GL_OES_mapbuffer: vertex data can be written through a mapping.
    bool supportsMapBuffer() const { return _supportsMapBuffer; }

    // Forces a capability; it holds through later gatherGPUInfo runs until cleared.
    void overrideCapability(GLCapability capability, bool on);
    // Drops every forced capability, back to what the driver said.
    void clearCapabilityOverrides();

private:
    Configuration();
    // Sets the flag from the extension text and stores it under the key.
    void storeExtensionFlag(bool& flag, const char* key, const char* extension);
    void applyOverrides();
    bool* capabilityFlag(GLCapability capability);

    int _maxTextureSize = 0;
    int _maxModelviewStackDepth = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    bool _supportsMapBuffer = false;
    std::map<GLCapability, bool> _overrides;
    std::map<GLCapability, bool> _driverValues;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    // A copy of the driver's extension text; empty until read.
    std::optional<std::string> _glExtensions;
    ValueMap _valueDict;
    GLInfoProvider* _glInfoProvider = nullptr;
};

} // namespace kite
