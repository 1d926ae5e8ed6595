/*
 * Keeps one body per contour and, while active, maps the contour's points through a matrix into
 * that body's own point list. Adding a contour sizes that list once, with zero points, and
 * updateTransform overwrites the entries in place, so a contour must not gain points after it was
 * added. The contour itself is shared by reference count.
 */
#include "armature/ColliderDetector.h"

#include "base/CreateAutoreleased.h"
#include "math/AffineTransform.h"

namespace kite::studio {

ColliderBody::ColliderBody(ContourData* contourData) : _contourData(contourData) {
    if (_contourData) _contourData->retain();
}

ColliderBody::~ColliderBody() {
    if (_contourData) _contourData->release();
}

ColliderDetector* ColliderDetector::create() {
    return kite::createAutoreleased<ColliderDetector>(
        [](ColliderDetector* detector) { return detector->init(); });
}

ColliderDetector* ColliderDetector::create(Bone* bone) {
    return kite::createAutoreleased<ColliderDetector>(
        [&](ColliderDetector* detector) { return detector->init(bone); });
}

ColliderDetector::~ColliderDetector() {
    _colliderBodyList.clear();
}

bool ColliderDetector::init() {
    _colliderBodyList.clear();
    return true;
}

bool ColliderDetector::init(Bone* bone) {
    init();
    setBone(bone);
    return true;
}

void ColliderDetector::addContourData(ContourData* contourData) {
    if (!contourData) return;
    auto* body = new ColliderBody(contourData);
    _colliderBodyList.pushBack(body);
    // The list keeps its own reference, so the one from new is given up here and the body is still
    // valid below.
    body->release();
    body->_calculatedVertexList.assign(contourData->vertexList.size(), kite::Vec2(0, 0));
}

void ColliderDetector::addContourDataList(const kite::Vector<ContourData*>& contourDataList) {
    for (ContourData* contour : contourDataList) addContourData(contour);
}

void ColliderDetector::removeContourData(ContourData* contourData) {
    // Walks from the end, so an erase never shifts an entry still to be visited; a contour added
    // twice loses both bodies.
    for (ssize_t i = static_cast<ssize_t>(_colliderBodyList.size()); i-- > 0;)
        if (_colliderBodyList.at(static_cast<size_t>(i))->getContourData() == contourData)
            _colliderBodyList.erase(static_cast<size_t>(i));
}

void ColliderDetector::removeAll() {
    _colliderBodyList.clear();
}

void ColliderDetector::setActive(bool active) {
    if (_active != active) _active = active;
}

void ColliderDetector::updateTransform(const kite::Mat4& transform) {
    // While inactive, the points keep the values of the last active update.
    if (!_active) return;
    for (ColliderBody* body : _colliderBodyList) {
        const auto& vertices = body->_contourData->vertexList;
        for (size_t i = 0; i < vertices.size(); ++i)
            body->_calculatedVertexList[i] = kite::PointApplyTransform(vertices[i], transform);
    }
}

} // namespace kite::studio
