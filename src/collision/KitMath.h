// KitMath: the small double-precision vector and affine-transform types the
// collision kit computes with. Doubles keep the exact tests stable far from the
// origin, where float world coordinates have lost most of their fraction.
#pragma once

#include <cmath>

namespace kit {

struct Vec3 {
  double x, y, z;
};

inline Vec3 vec(double x, double y, double z) { return Vec3{x, y, z}; }
inline Vec3 vec(const float* p) { return Vec3{p[0], p[1], p[2]}; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double at(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
inline bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline void store(Vec3 v, float* out) {
  out[0] = static_cast<float>(v.x);
  out[1] = static_cast<float>(v.y);
  out[2] = static_cast<float>(v.z);
}

// An affine map p -> L p + t, with L row-major (m[row][col]).
struct Affine {
  double m[3][3];
  Vec3 t;

  // Identity map.
  static Affine identity();
  // Reads a column-major OpenGL matrix (the projective row is ignored).
  static Affine fromColumnMajor(const float* gl);
  // Maps a point.
  Vec3 point(Vec3 p) const {
    return Vec3{m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
  }
  // Maps a direction (no translation).
  Vec3 vector(Vec3 v) const {
    return Vec3{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // Inverse map; false (and `out` untouched) when the map is singular or not finite.
  bool inverse(Affine& out) const;
  // this after `first`: p -> this(first(p)).
  Affine after(const Affine& first) const;
  // Upper bound of the largest stretch |L v| / |v| (tight for rotations).
  double stretchBound() const;
};

}  // namespace kit
