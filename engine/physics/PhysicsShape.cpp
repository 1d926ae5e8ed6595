/*
 * Keeps a description of a shape (kind, radius, offset, points) and builds the Chipmunk shape from
 * it only when a body is set. The creators just fill in the description and autorelease the
 * object, so until setBody runs the info is empty. Setting another body builds the library shape
 * anew from the same description.
 */
#include "physics/PhysicsShape.h"

#include "math/Geometry.h"
#include "physics/ChipmunkAdapter.h"
#include "physics/PhysicsBody.h"

#include <vector>

namespace kite {

PhysicsShape* PhysicsShape::createCircle(float radius, const Vec2& offset) {
    auto* shape = new PhysicsShape();
    shape->_kind = Kind::CIRCLE;
    shape->_radius = radius;
    shape->_offset = offset;
    shape->autorelease();
    return shape;
}

PhysicsShape* PhysicsShape::createBox(const Size& size, const Vec2& offset) {
    // Half sizes put the box's centre on the offset: 40 by 20 gives corners at x = -20 and 20, y =
    // -10 and 10.
    const float w = size.width / 2;
    const float h = size.height / 2;
    const Vec2 points[4] = {{-w, -h}, {-w, h}, {w, h}, {w, -h}};
    return createPolygon(points, 4, offset);
}

PhysicsShape* PhysicsShape::createPolygon(const Vec2* points, int count, const Vec2& offset) {
    if (points == nullptr || count < 3) return nullptr;
    auto* shape = new PhysicsShape();
    shape->_kind = Kind::POLYGON;
    shape->_offset = offset;
    shape->_points = std::make_unique<Vec2[]>(static_cast<size_t>(count));
    // The points are copied, so the caller's array may go away after the call; createBox relies on
    // this with its local array. The offset is kept apart and applied in setBody.
    for (int i = 0; i < count; ++i) shape->_points[static_cast<size_t>(i)] = points[i];
    shape->_pointCount = count;
    shape->autorelease();
    return shape;
}

PhysicsShape* PhysicsShape::createSegment(const Vec2& a, const Vec2& b, float radius) {
    auto* shape = new PhysicsShape();
    shape->_kind = Kind::SEGMENT;
    shape->_radius = radius;
    shape->_points = std::make_unique<Vec2[]>(2);
    shape->_points[0] = a;
    shape->_points[1] = b;
    shape->_pointCount = 2;
    shape->autorelease();
    return shape;
}

PhysicsShape::PhysicsShape() : _info(std::make_unique<PhysicsShapeInfo>(this)) {}

PhysicsShape::~PhysicsShape() = default;

void PhysicsShape::update(float /*delta*/) {}

void PhysicsShape::setBody(PhysicsBody* body) {
    // Setting the same body again keeps the present library shapes. Null always goes on, to drop
    // them.
    if (body == _body && body != nullptr) return;
    // Replacing the info destroys the old one, which frees the library shapes made for the
    // previous body.
    _info = std::make_unique<PhysicsShapeInfo>(this);
    _body = body;
    if (body == nullptr) return;
    cpBody* libraryBody = body->getInfo()->getBody();
    switch (_kind) {
    case Kind::CIRCLE:
        _info->add(cpCircleShapeNew(libraryBody, _radius, chipmunk::toCp(_offset)));
        break;
    case Kind::POLYGON: {
        std::vector<cpVect> verts;
        for (int i = 0; i < _pointCount; ++i)
            verts.push_back(chipmunk::toCp(_points[static_cast<size_t>(i)]));
        // The translation adds the offset to each point: (-20, -10) with offset (5, 0) becomes
        // (-15, -10). Chipmunk then takes the convex hull, so a dent in the outline is filled. The
        // final 0 is the corner rounding radius.
        _info->add(cpPolyShapeNew(libraryBody, _pointCount, verts.data(),
                                  cpTransformTranslate(chipmunk::toCp(_offset)), 0));
        break;
    }
    case Kind::SEGMENT:
        _info->add(
            cpSegmentShapeNew(libraryBody, chipmunk::toCp(_points[0]), chipmunk::toCp(_points[1]), _radius));
        break;
    }
    // Lets code that holds only the library shape get back to this object. The pointer is not a
    // counted reference; the library shapes belong to this object's own info.
    for (cpShape* shape : _info->getShapes()) cpShapeSetUserData(shape, this);
}

} // namespace kite
