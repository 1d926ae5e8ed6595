#include "physics/ChipmunkAdapter.h"

#include <chipmunk/chipmunk_structs.h>

#include <unordered_map>
#include <vector>

// Shapes as the older line made and reported them, over the installed library's shapes.
namespace kite::chipmunk {

namespace {

std::unordered_map<const cpShape*, int>& sensorFlags() {
    static std::unordered_map<const cpShape*, int> flags;
    return flags;
}

// Both directions of the surface velocity: the installed library applies it the other way round.
cpVect opposite(cpVect v) {
    return cpvsub(cpvzero, v);
}

} // namespace

// The installed library keeps polygons counter-clockwise, the older line clockwise: the vertices
// are stored reversed (boxes are made so already), and index i is the stored n - 1 - i.
cpShape* boxShapeNew(cpBody* body, cpFloat width, cpFloat height) {
    return cpBoxShapeNew(body, width, height, 0);
}

cpShape* boxShapeNew2(cpBody* body, cpBB box) {
    return cpBoxShapeNew2(body, box, 0);
}

// Convex and clockwise: no corner turns left (collinear corners are kept).
bool polyValidate(int count, const cpVect* verts) {
    for (int i = 0; i < count; ++i) {
        const cpVect a = verts[i];
        const cpVect b = verts[(i + 1) % count];
        const cpVect c = verts[(i + 2) % count];
        if (cpvcross(cpvsub(b, a), cpvsub(c, a)) > 0) return false;
    }
    return true;
}

cpShape* polyShapeNew(cpBody* body, int count, const cpVect* verts, cpVect offset) {
    if (!polyValidate(count, verts)) return nullptr;
    std::vector<cpVect> reversed(verts, verts + count);
    for (int i = 0; i < count; ++i) reversed[size_t(count - 1 - i)] = cpvadd(verts[i], offset);
    return cpPolyShapeNewRaw(body, count, reversed.data(), 0);
}

cpVect polyShapeGetVert(const cpShape* shape, int index) {
    return cpPolyShapeGetVert(shape, cpPolyShapeGetCount(shape) - 1 - index);
}

// The installed library keeps the right-hand normal.
cpVect segmentShapeGetNormal(const cpShape* shape) {
    return cpvneg(cpSegmentShapeGetNormal(shape));
}

cpVect shapeGetSurfaceVelocity(const cpShape* shape) {
    return opposite(cpShapeGetSurfaceVelocity(shape));
}

void shapeSetSurfaceVelocity(cpShape* shape, cpVect velocity) {
    cpShapeSetSurfaceVelocity(shape, opposite(velocity));
}

void shapeSetFriction(cpShape* shape, cpFloat friction) {
    if (cpBody* body = cpShapeGetBody(shape)) bodyActivate(body);
    shape->u = friction;
}

void shapeSetElasticity(cpShape* shape, cpFloat elasticity) {
    shape->e = elasticity;
}

int shapeGetSensor(const cpShape* shape) {
    auto flag = sensorFlags().find(shape);
    return flag == sensorFlags().end() ? int(cpShapeGetSensor(shape)) : flag->second;
}

void shapeSetSensor(cpShape* shape, int sensor) {
    sensorFlags()[shape] = sensor;
    cpShapeSetSensor(shape, sensor != 0);
}

cpBB shapeUpdate(cpShape* shape, cpVect position, cpVect rotation) {
    return cpShapeUpdate(
        shape, cpTransformNew(rotation.x, rotation.y, -rotation.y, rotation.x, position.x, position.y));
}

bool shapePointQuery(const cpShape* shape, cpVect point) {
    return cpShapePointQuery(shape, point, nullptr) < 0;
}

void shapeForget(cpShape* shape) {
    sensorFlags().erase(shape);
}

} // namespace kite::chipmunk
