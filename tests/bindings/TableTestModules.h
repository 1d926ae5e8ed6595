#pragma once

#include "bindings/MozJS.h"

#include <chipmunk/chipmunk.h>

namespace kite::test {

// The library object of the test physics class: a plain structure, owned by its script object.
struct TableBody {
    explicit TableBody(double mass) : mass(mass) { ++alive; }
    ~TableBody() { --alive; }
    TableBody(const TableBody&) = delete;
    TableBody& operator=(const TableBody&) = delete;
    double getMass() const { return mass; }
    void setSleeping(bool value) { sleeping = value; }
    bool isSleeping() const { return sleeping; }
    void setPos(cpVect value) { pos = value; }
    cpVect getPos() const { return pos; }

    double mass;
    bool sleeping = false;
    cpVect pos = cpv(0, 0);
    static int alive;
};

// A derived library object, and an unrelated one.
struct TableHeavyBody : TableBody {
    using TableBody::TableBody;
};
struct TableJoint {
    int getId() const { return 3; }
};

// Registration callbacks: the policy test modules and the __tm probes.
void registerTableTestModules(JSContext* cx, JS::HandleObject global);
void registerTableProbe(JSContext* cx, JS::HandleObject global);
// Calls the callback a script kept through Sampler.keep with 1; false when none is kept.
bool fireKeptCallback();
// Drops the callback a script kept through Sampler.keep.
void dropKeptCallback();

} // namespace kite::test
