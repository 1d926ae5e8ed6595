#pragma once

#include "base/Value.h"
#include "core/Component.h"
#include "document/Json.h"

#include <string>

namespace kite::studio {

// A typed key/value store: values set at run time, else the members of a JSON attribute file.
class ComAttribute : public Component {
public:
    static constexpr const char* kClassName = "ComAttribute";
    static constexpr const char* kComponentName = "CCComAttribute";

    static ComAttribute* create();
    // The object factory's creator.
    static Ref* createInstance();

    ComAttribute();
    ~ComAttribute() override;

    // Data: a ComponentSerialData. Needs "classname" and "fileData" with a "path" of resource
    // type 0; parses that file. False otherwise.
    bool serialize(void* data) override;

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    // The stored value converted, else the attribute file's member, else the default.
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    bool getBool(const std::string& key, bool def = false) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    // Reads the file (through FileUtils) into the attribute document; false on a parse error.
    bool parse(const std::string& jsonFile);

    const ValueMap& getValues() const { return _values; }
    const rapidjson::Document& getDocument() const { return _document; }

private:
    const rapidjson::Value* documentMember(const std::string& key) const;

    ValueMap _values;
    rapidjson::Document _document;
};

} // namespace kite::studio
