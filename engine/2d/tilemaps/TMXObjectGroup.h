#pragma once

#include "base/Ref.h"
#include "base/Value.h"
#include "math/Vec2.h"

#include <string>

namespace kite {

// A named group of free-form map objects. Each element of the object list is a value holding
// a ValueMap: "name", "type", "gid" (strings as the document gave them, empty values when
// absent), "x", "y" (floats, points, measured from the map's bottom-left corner to the object's
// bottom-left corner), "width", "height" (floats, points), optionally "points" or
// "polylinePoints" (a ValueVector of maps with integer "x" and "y", pixels, not turned), and the
// object's own properties.
class TMXObjectGroup : public Ref {
public:
    TMXObjectGroup() = default;
    ~TMXObjectGroup() override = default;

    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& groupName) { _groupName = groupName; }

    // Pixels.
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }

    ValueMap& getProperties() { return _properties; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    ValueVector& getObjects() { return _objects; }
    const ValueVector& getObjects() const { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

    // A copy of the group property, or an empty value.
    Value getProperty(const std::string& propertyName) const;
    // A copy of the first object whose "name" reads as the given text, or an empty map.
    ValueMap getObject(const std::string& objectName) const;

private:
    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

} // namespace kite
