#pragma once

#include "armature/ArmatureData.h"
#include "math/AffineTransform.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

namespace kite {
class Sprite;
}

namespace kite::studio {

// Conversions between transform records (skews in radians) and matrices.
namespace ArmatureTransform {

void recordToAffine(const BaseData& record, kite::AffineTransform& out);
void recordToMatrix(const BaseData& record, kite::Mat4& out);
void affineToRecord(const kite::AffineTransform& transform, BaseData& out);
void matrixToRecord(const kite::Mat4& transform, BaseData& out);
// The record re-expressed in the parent's frame.
void relativeToParent(BaseData& record, const BaseData& parent);
void addRecord(BaseData& target, const BaseData& source);
void subtractRecord(BaseData& target, const BaseData& source);

} // namespace ArmatureTransform

// Whether the point (in world space) lies on the sprite's content box, edges included; local gets
// the point in the sprite's space in every case.
bool spriteContainsPoint(const kite::Sprite* sprite, const kite::Vec2& point, kite::Vec2* local = nullptr);

} // namespace kite::studio
