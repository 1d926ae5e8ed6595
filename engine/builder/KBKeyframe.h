#pragma once

#include "base/Ref.h"
#include "base/Value.h"

namespace kite::builder {

// One keyframe of a timeline track: the value the property has at this time, an optional
// object value (a sprite frame), and the easing of the segment that starts here.
class KBKeyframe : public Ref {
public:
    // Easing codes as documents store them.
    enum class EasingType : int {
        INSTANT = 0,
        LINEAR = 1,
        EASE_IN = 2,
        EASE_OUT = 3,
        EASE_IN_OUT = 4,
        ELASTIC_IN = 5,
        ELASTIC_OUT = 6,
        ELASTIC_IN_OUT = 7,
        BOUNCE_IN = 8,
        BOUNCE_OUT = 9,
        BOUNCE_IN_OUT = 10,
        BACK_IN = 11,
        BACK_OUT = 12,
        BACK_IN_OUT = 13,
    };

    KBKeyframe() = default;
    // Releases the object.
    ~KBKeyframe() override;

    const Value& getValue() const { return _value; }
    void setValue(const Value& value) { _value = value; }

    Ref* getObject() const { return _object; }
    // Holds the new object, then releases the old one.
    void setObject(Ref* object);

    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }

    // Any int, as read; codes outside EasingType are reported when the segment is built.
    int getEasingType() const { return _easingType; }
    void setEasingType(int easingType) { _easingType = easingType; }
    void setEasingType(EasingType easingType) { _easingType = static_cast<int>(easingType); }

    // Rate or period of the easings that take one.
    float getEasingOption() const { return _easingOption; }
    void setEasingOption(float easingOption) { _easingOption = easingOption; }

private:
    Value _value;
    Ref* _object = nullptr;
    float _time = 0.0f;
    int _easingType = static_cast<int>(EasingType::INSTANT);
    float _easingOption = 0.0f;
};

} // namespace kite::builder
