/*
 * Looks up group properties by key and objects by a linear search, handing out copies, so editing
 * a result leaves the group unchanged.
 */
#include "2d/tilemaps/TMXObjectGroup.h"

namespace kite {

Value TMXObjectGroup::getProperty(const std::string& propertyName) const {
    auto found = _properties.find(propertyName);
    return found == _properties.end() ? Value() : found->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const {
    for (const Value& object : _objects) {
        const ValueMap& dictionary = object.asValueMap();
        auto name = dictionary.find("name");
        // An object without a "name" key never matches, not even an empty objectName.
        if (name != dictionary.end() && name->second.asString() == objectName) return dictionary;
    }
    return ValueMap();
}

} // namespace kite
