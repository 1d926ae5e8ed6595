#pragma once

namespace kite {

// Objects that can make a copy of themselves. clone() returns a new object of the same kind;
// for Ref subclasses it is autoreleased.
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

} // namespace kite
