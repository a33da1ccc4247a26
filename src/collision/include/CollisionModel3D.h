// CollisionModel3D: the public face of our triangle-mesh collision kit. A model
// is filled with triangles in its own coordinates, finalised once, placed in the
// world by a 4x4 matrix and then asked about meshes, ray segments and spheres.
#pragma once

class CollisionModel3D {
 public:
  virtual ~CollisionModel3D() {}

  // Capacity hint: the number of triangles that will be added.
  virtual void setTriangleNumber(int count) = 0;
  // Adds one triangle in model coordinates; ignored once the model is finalised.
  virtual void addTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                           float y3, float z3) = 0;
  // Same, with each corner given as three floats.
  virtual void addTriangle(const float* v1, const float* v2, const float* v3) = 0;
  // Builds the search tree; the model becomes testable and takes no more triangles.
  virtual void finalize() = 0;
  // Places the model: 16 floats, column-major (OpenGL layout), model to world.
  virtual void setTransform(const float* matrix) = 0;

  // True if this placed model and `other` intersect (touching counts). `otherTransform`
  // (16 floats) replaces the other model's own placement when given. The depth and time
  // limits are accepted for compatibility; every test runs at full accuracy.
  virtual bool collision(CollisionModel3D* other, int accuracyDepth = -1, int maxProcessingTime = 0,
                         const float* otherTransform = nullptr) = 0;
  // True if a triangle meets the segment origin + t * direction, t in [segMin, segMax]
  // (world coordinates). With `closest` the nearest such point is reported, otherwise
  // any. A zero or non-finite direction never hits.
  virtual bool rayCollision(const float* origin, const float* direction, bool closest = false,
                            float segMin = 0.0f, float segMax = 3.4e38f) = 0;
  // True if a triangle lies within `radius` of `centre` (world coordinates). The
  // triangle reported is the one nearest to the centre.
  virtual bool sphereCollision(const float* centre, float radius) = 0;

  // After a successful test: this model's triangle (t1, 9 floats) and, for a mesh test,
  // the other model's (t2; may be null). World coordinates unless `modelSpace`.
  virtual bool getCollidingTriangles(float* t1, float* t2, bool modelSpace = true) = 0;
  // After a successful test: the contact point (3 floats); for a ray the hit point on
  // the segment, for a sphere the nearest point of the triangle, for a mesh test a
  // point both triangles share. World coordinates unless `modelSpace`.
  virtual bool getCollisionPoint(float* point, bool modelSpace = true) = 0;

  // A world-axis box (3 floats each) that holds every triangle of the placed model,
  // so that a caller can skip the models a query cannot reach. False when the model
  // cannot say (not finalised, not placed, or not one of ours): test it always.
  virtual bool getWorldBounds(float* lo, float* hi) {
    (void)lo;
    (void)hi;
    return false;
  }
};

// Creates an empty model owned by the caller (delete it through the base class).
// `isStatic` only records that the placement will not change.
CollisionModel3D* newCollisionModel3D(bool isStatic = false);
