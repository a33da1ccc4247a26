// CollisionMesh: the collision kit's one model class behind CollisionModel3D.
// It keeps the triangles as added, box trees over the usable ones (binary for mesh
// pairs, four-wide for rays and spheres), the current placement with its inverse,
// and the result of the last successful test.
#pragma once

#include <vector>

#include "collision/AabbTree.h"
#include "collision/KitMath.h"
#include "collision/QuadTree.h"
#include "collision/include/CollisionModel3D.h"

namespace kit {

class CollisionMesh : public CollisionModel3D {
 public:
  explicit CollisionMesh(bool isStatic);

  void setTriangleNumber(int count) override;
  void addTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                   float z3) override;
  void addTriangle(const float* v1, const float* v2, const float* v3) override;
  void finalize() override;
  void setTransform(const float* matrix) override;

  bool collision(CollisionModel3D* other, int accuracyDepth, int maxProcessingTime,
                 const float* otherTransform) override;
  bool rayCollision(const float* origin, const float* direction, bool closest, float segMin,
                    float segMax) override;
  bool sphereCollision(const float* centre, float radius) override;
  bool getCollidingTriangles(float* t1, float* t2, bool modelSpace) override;
  bool getCollisionPoint(float* point, bool modelSpace) override;
  bool getWorldBounds(float* lo, float* hi) override;

  // Triangles as added (9 floats each), and how many.
  const std::vector<float>& corners() const { return added; }
  int triangleCount() const { return static_cast<int>(added.size() / 9); }
  bool isFinalized() const { return finalized; }

 private:
  bool isStatic;
  bool finalized = false;
  std::vector<float> added;
  // Usable triangles in the tree's leaf order, 9 floats each, and their numbers.
  std::vector<float> leafCorners;
  std::vector<int32_t> leafTriangle;
  std::vector<Vec3> leafNormal;  // unit normal of every slot
  AabbTree tree;                 // mesh pairs walk this one
  // Segments whose ends lie within this of the model's origin (in each coordinate) are
  // tested as they are: 16 times the model's largest coordinate.
  double nearModel = 0;
  QuadTree quads;  // rays and spheres walk this one

  Affine toWorld = Affine::identity();
  Affine toModel = Affine::identity();
  bool placed = true;   // false while the placement is singular or not finite
  double shrink = 1.0;  // bound on how much toModel can stretch a length
  // A rotation with one uniform scale keeps spheres round: they are tested in model
  // coordinates then, with the radius divided by `similarScale`.
  bool similar = true;
  double similarScale = 1.0;

  // Last successful test: triangle numbers and the contact point (world).
  int hitTriangle = -1;
  int hitOtherTriangle = -1;
  const CollisionMesh* hitOther = nullptr;
  Affine hitOtherToWorld = Affine::identity();
  Vec3 hitPoint{0, 0, 0};

  Vec3 cornerOfSlot(int slot, int k) const {
    const float* v = &leafCorners[9 * static_cast<size_t>(slot) + 3 * k];
    return Vec3{v[0], v[1], v[2]};
  }
  bool ready() const { return finalized && placed && !tree.empty(); }
  void clearResult();
  // Nearest triangle slot within the radius in model coordinates (similar placements).
  int nearestInModel(Vec3 centre, double radius, Vec3& point) const;
  // Same, testing triangles placed in the world (any placement).
  int nearestInWorld(Vec3 centre, double radius, Vec3& point) const;
  // Mesh test of this model (placement a) against `other` (placement b).
  bool meshAgainstMesh(const CollisionMesh& other, const Affine& otherToWorld);
  void writeTriangle(const CollisionMesh& mesh, int triangle, const Affine& place, bool modelSpace,
                     float* out) const;
};

}  // namespace kit
