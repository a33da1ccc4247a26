// D3Vector: the game's one vector type (positions, directions, angle triples,
// sizes, forces). Plain value type; angles in degrees.
#pragma once

#include <cstdint>

class D3Vector {
 public:
  float x, y, z;
  int32_t l;  // auxiliary integer (a decoded vertex keeps its normal index here)

  D3Vector() : x(0), y(0), z(0), l(0) {}
  D3Vector(float x_, float y_, float z_) : x(x_), y(y_), z(z_), l(0) {}

  float length();
  float innerProduct(D3Vector* v);
  void setXYZ(float x_, float y_, float z_);
  void setXYZL(float x_, float y_, float z_, float l_);
  // Unit length in place; a zero vector stays zero. Returns this vector.
  D3Vector* normalize();
  // Angle to v in degrees; both must be unit vectors (the cosine is clamped).
  double getAngle(D3Vector* v);
  // out = upper-left 3x3 of the column-major matrix m times this vector.
  void matrixMultVec(D3Vector* out, float* m);
  // Signed distance from the plane through p with normal n.
  float getDepth(D3Vector p, D3Vector n);

  static D3Vector crossProduct(D3Vector* a, D3Vector* b);
  // Full-circle angle from a to b in a coordinate plane (0: about y), degrees.
  // Not a number when a flattened direction has zero length.
  static float getAngle0to360(D3Vector a, D3Vector b, int plane);
};

D3Vector operator+(D3Vector a, D3Vector b);
D3Vector operator-(D3Vector a, D3Vector b);
D3Vector operator*(D3Vector a, float s);
