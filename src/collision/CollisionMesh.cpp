// CollisionMesh: filling a model with triangles, building its tree, placing it,
// and handing out the result of the last test. The queries themselves are in
// CollisionMesh_Queries.cpp.
#include "collision/CollisionMesh.h"

#include <algorithm>
#include <cmath>

#include "collision/TriangleTests.h"

CollisionModel3D* newCollisionModel3D(bool isStatic) { return new kit::CollisionMesh(isStatic); }

namespace kit {

CollisionMesh::CollisionMesh(bool isStatic_) : isStatic(isStatic_) {}

void CollisionMesh::setTriangleNumber(int count) {
  if (!finalized && count > 0) added.reserve(9 * static_cast<size_t>(count));
}

void CollisionMesh::addTriangle(float x1, float y1, float z1, float x2, float y2, float z2,
                                float x3, float y3, float z3) {
  if (finalized) return;
  added.insert(added.end(), {x1, y1, z1, x2, y2, z2, x3, y3, z3});
}

void CollisionMesh::addTriangle(const float* v1, const float* v2, const float* v3) {
  addTriangle(v1[0], v1[1], v1[2], v2[0], v2[1], v2[2], v3[0], v3[1], v3[2]);
}

void CollisionMesh::finalize() {
  if (finalized) return;
  finalized = true;
  // Triangles without area or with non-finite corners have no surface to touch;
  // leaving them out keeps them from ever being reported in place of a real one.
  std::vector<int32_t> usable;
  usable.reserve(triangleCount());
  for (int t = 0; t < triangleCount(); ++t) {
    const float* v = &added[9 * static_cast<size_t>(t)];
    if (usableTriangle(vec(v), vec(v + 3), vec(v + 6))) usable.push_back(t);
  }
  tree.build(added, usable);
  quads.build(tree);
  nearModel = 0;
  if (!tree.empty())
    for (int a = 0; a < 3; ++a)
      nearModel = std::max({nearModel, 16.0 * std::fabs(tree.nodes[0].lo[a]),
                            16.0 * std::fabs(tree.nodes[0].hi[a])});
  leafTriangle = tree.order;
  leafCorners.resize(9 * leafTriangle.size());
  leafNormal.resize(leafTriangle.size());
  for (size_t slot = 0; slot < leafTriangle.size(); ++slot) {
    std::copy_n(&added[9 * static_cast<size_t>(leafTriangle[slot])], 9, &leafCorners[9 * slot]);
    Vec3 a = cornerOfSlot(int(slot), 0);
    Vec3 n = cross(cornerOfSlot(int(slot), 1) - a, cornerOfSlot(int(slot), 2) - a);
    leafNormal[slot] = n * (1.0 / std::sqrt(dot(n, n)));
  }
  tree.order.clear();
  tree.order.shrink_to_fit();
}

void CollisionMesh::setTransform(const float* matrix) {
  toWorld = Affine::fromColumnMajor(matrix);
  placed = toWorld.inverse(toModel);
  shrink = placed ? toModel.stretchBound() : 1.0;
  Vec3 col[3];
  for (int k = 0; k < 3; ++k) col[k] = Vec3{toWorld.m[0][k], toWorld.m[1][k], toWorld.m[2][k]};
  double l0 = dot(col[0], col[0]), l1 = dot(col[1], col[1]), l2 = dot(col[2], col[2]);
  // Float rotation matrices are orthogonal to about 1e-7; a sphere then stays round to
  // well within the tests' own rounding.
  double tol = 1e-6 * l0;
  similar = placed && std::fabs(l1 - l0) <= tol && std::fabs(l2 - l0) <= tol &&
            std::fabs(dot(col[0], col[1])) <= tol && std::fabs(dot(col[0], col[2])) <= tol &&
            std::fabs(dot(col[1], col[2])) <= tol;
  similarScale = similar ? std::sqrt(l0) : 1.0;
}

void CollisionMesh::clearResult() {
  hitTriangle = -1;
  hitOtherTriangle = -1;
  hitOther = nullptr;
}

void CollisionMesh::writeTriangle(const CollisionMesh& mesh, int triangle, const Affine& place,
                                  bool modelSpace, float* out) const {
  const float* v = &mesh.added[9 * static_cast<size_t>(triangle)];
  for (int k = 0; k < 3; ++k) {
    Vec3 p = vec(v + 3 * k);
    store(modelSpace ? p : place.point(p), out + 3 * k);
  }
}

bool CollisionMesh::getCollidingTriangles(float* t1, float* t2, bool modelSpace) {
  if (hitTriangle < 0) return false;
  if (t1) writeTriangle(*this, hitTriangle, toWorld, modelSpace, t1);
  if (t2 && hitOther) writeTriangle(*hitOther, hitOtherTriangle, hitOtherToWorld, modelSpace, t2);
  return true;
}

bool CollisionMesh::getCollisionPoint(float* point, bool modelSpace) {
  if (hitTriangle < 0) return false;
  store(modelSpace ? toModel.point(hitPoint) : hitPoint, point);
  return true;
}

bool CollisionMesh::getWorldBounds(float* lo, float* hi) {
  if (!ready()) return false;
  const AabbNode& root = tree.nodes[0];
  Vec3 l{3e38, 3e38, 3e38}, h{-3e38, -3e38, -3e38};
  for (int corner = 0; corner < 8; ++corner) {
    Vec3 p = toWorld.point(Vec3{(corner & 1) ? root.hi[0] : root.lo[0],
                                (corner & 2) ? root.hi[1] : root.lo[1],
                                (corner & 4) ? root.hi[2] : root.lo[2]});
    l = Vec3{std::min(l.x, p.x), std::min(l.y, p.y), std::min(l.z, p.z)};
    h = Vec3{std::max(h.x, p.x), std::max(h.y, p.y), std::max(h.z, p.z)};
  }
  // Widened past anything the queries' own rounding could still reach.
  double pad = 1e-5 * (std::fabs(l.x) + std::fabs(l.y) + std::fabs(l.z) + std::fabs(h.x) +
                       std::fabs(h.y) + std::fabs(h.z)) +
               1e-6;
  store(l - Vec3{pad, pad, pad}, lo);
  store(h + Vec3{pad, pad, pad}, hi);
  return finite(l) && finite(h);
}

}  // namespace kit
