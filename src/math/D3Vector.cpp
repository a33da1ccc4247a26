// D3Vector operations.
#include "math/D3Vector.h"

#include <cmath>
#include <limits>

namespace {
// Vector arithmetic for the camera, forces and distances, working on x, y and z; the extra field l
// takes no part in it. Several methods expect unit vectors and do not check for them, so callers
// normalise first, as planeAngle does before getAngle.
const double kDegToRad = 0.017453292519943295;
}

float D3Vector::length() { return std::sqrt(x * x + y * y + z * z); }

float D3Vector::innerProduct(D3Vector* v) { return x * v->x + y * v->y + z * v->z; }

void D3Vector::setXYZ(float x_, float y_, float z_) {
  x = x_;
  y = y_;
  z = z_;
}

void D3Vector::setXYZL(float x_, float y_, float z_, float l_) {
  setXYZ(x_, y_, z_);
  // The fraction is cut off, so 2.7 is stored as 2.
  l = static_cast<int32_t>(l_);
}

D3Vector* D3Vector::normalize() {
  float len = length();
  // A zero vector stays zero instead of being divided into NaN.
  if (len > 0.0f) {
    x /= len;
    y /= len;
    z /= len;
  }
  return this;
}

// Degrees from 0 to 180, correct only for unit vectors because the lengths are not divided out. A
// zero vector gives 90.
double D3Vector::getAngle(D3Vector* v) {
  float dot = innerProduct(v);
  // Rounding can push the product of two unit vectors just past 1, where acos would return NaN.
  if (dot > 1.0f) dot = 1.0f;
  if (dot < -1.0f) dot = -1.0f;
  return std::acos(static_cast<double>(dot)) / kDegToRad;
}

// Reads the matrix column by column, as OpenGL stores it, and leaves out the translation. out must
// be a different vector, since x is written before y and z are computed.
void D3Vector::matrixMultVec(D3Vector* out, float* m) {
  out->x = x * m[0] + y * m[4] + z * m[8];
  out->y = x * m[1] + y * m[5] + z * m[9];
  out->z = x * m[2] + y * m[6] + z * m[10];
}

// Signed distance from the plane through p with unit normal n, positive on the side n points to:
// height 5 over a plane at height 2 gives 3, and height 0 gives -2.
float D3Vector::getDepth(D3Vector p, D3Vector n) {
  float ns = n.x * x + n.y * y + n.z * z;
  float pn = p.x * n.x + p.y * n.y + p.z * n.z;
  float f = static_cast<float>(static_cast<double>(ns) - static_cast<double>(pn));
  float d = std::sqrt((f * n.x) * (f * n.x) + (f * n.y) * (f * n.y) + (f * n.z) * (f * n.z));
  return f >= 0 ? d : -d;
}

D3Vector D3Vector::crossProduct(D3Vector* a, D3Vector* b) {
  return D3Vector(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

namespace {
// Angle from a to b measured in the plane spanned by axes (u, w) of the
// vectors, growing from u towards -w (clockwise seen from the third axis).
float planeAngle(float au, float aw, float bu, float bw) {
  D3Vector a(au, 0, aw), b(bu, 0, bw);
  if (a.length() == 0.0f || b.length() == 0.0f) return std::numeric_limits<float>::quiet_NaN();
  a.normalize();
  b.normalize();
  float alpha = static_cast<float>(a.getAngle(&b));
  // A quarter turn from a within the plane, used to tell the two sides apart. With a along u, b
  // along w gives beta 180 and the result 90, while b along -w gives beta 0 and the result 270.
  D3Vector turned(a.z, a.x, -a.x);
  turned.y = 0;
  double beta = turned.getAngle(&b);
  if (beta < 90) return 360.0f - alpha;
  return alpha;
}
}  // namespace

// Drops the coordinate outside the chosen plane. The result is NaN if either vector has no length
// left in it, and 0 for an unknown plane.
float D3Vector::getAngle0to360(D3Vector a, D3Vector b, int plane) {
  switch (plane) {
    case 0:
      return planeAngle(a.x, a.z, b.x, b.z);
    case 1:  // about x: the y-z plane
      return planeAngle(a.y, a.z, b.y, b.z);
    case 2:  // about z: the x-y plane
      return planeAngle(a.x, a.y, b.x, b.y);
    default:
      return 0.0f;
  }
}

D3Vector operator+(D3Vector a, D3Vector b) { return D3Vector(a.x + b.x, a.y + b.y, a.z + b.z); }
D3Vector operator-(D3Vector a, D3Vector b) { return D3Vector(a.x - b.x, a.y - b.y, a.z - b.z); }
D3Vector operator*(D3Vector a, float s) { return D3Vector(a.x * s, a.y * s, a.z * s); }
