#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "builder/KBKeyframe.h"

#include <string>

namespace kite::builder {

// The keyframe track of one animated property, or one channel of a sequence. Neighbouring
// keyframes form the track's segments.
class KBSequenceProperty : public Ref {
public:
    // Calls init.
    KBSequenceProperty();
    ~KBSequenceProperty() override;

    // True.
    virtual bool init();

    const char* getName() const { return _name.c_str(); }
    // Null gives "".
    void setName(const char* name) { _name = name ? name : ""; }

    // The property's type code in the document; playback does not use it.
    int getType() const { return _type; }
    void setType(int type) { _type = type; }

    // In the order they were appended; each one held.
    Vector<KBKeyframe*>& getKeyframes() { return _keyframes; }
    const Vector<KBKeyframe*>& getKeyframes() const { return _keyframes; }

private:
    std::string _name;
    int _type = 0;
    Vector<KBKeyframe*> _keyframes;
};

} // namespace kite::builder
