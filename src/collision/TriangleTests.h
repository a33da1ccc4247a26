// TriangleTests: the exact primitive tests under the collision kit's tree:
// segment against triangle, point to triangle and triangle against triangle.
// All are closed (touching counts) and computed in doubles.
#pragma once

#include "collision/KitMath.h"

namespace kit {

// True if the triangle has finite corners and a usable area (not a sliver or a point).
bool usableTriangle(Vec3 a, Vec3 b, Vec3 c);

// True if the segment p..q meets the closed triangle abc; `t` in [0, 1] is the
// first point of contact along the segment. Shared edges and corners are never
// slipped through, and a segment lying in the triangle's plane is handled too.
bool segmentTriangle(Vec3 p, Vec3 q, Vec3 a, Vec3 b, Vec3 c, double& t);
// Same, with the triangle's normal (any length, following the corner order) given.
bool segmentTriangle(Vec3 p, Vec3 q, Vec3 a, Vec3 b, Vec3 c, Vec3 n, double& t);

// The point of the closed triangle abc nearest to p.
Vec3 closestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c);

// True if triangles a and b share a point; `point` is one such point.
bool trianglesIntersect(const Vec3* a, const Vec3* b, Vec3& point);

}  // namespace kit
