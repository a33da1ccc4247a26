// M4: an affine transform (3x3 linear part plus translation) for placing primitives and parts.
// Composition reads like OpenGL: A * B applies B first.
#pragma once

#include <cmath>

#include "V3.h"

struct M4 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  V3 t;

  // Applies the transform to a point.
  V3 point(const V3& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
  }
  // Applies only the linear part (directions).
  V3 dir(const V3& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z,
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
  }
  M4 operator*(const M4& b) const {
    M4 r;
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++)
        r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
    r.t = point(b.t);
    return r;
  }
  // Sign of the determinant: a mirroring transform flips the winding.
  bool mirrors() const {
    float d = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
              m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return d < 0;
  }

  // A translation.
  static M4 T(float x, float y, float z) {
    M4 r;
    r.t = {x, y, z};
    return r;
  }
  static M4 T(const V3& v) { return T(v.x, v.y, v.z); }
  // A scale along the axes.
  static M4 S(float x, float y, float z) {
    M4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
  }
  // Rotations in degrees about the world axes (right-handed).
  static M4 RX(float deg) {
    float c = std::cos(deg * kRad), s = std::sin(deg * kRad);
    M4 r;
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
  }
  static M4 RY(float deg) {
    float c = std::cos(deg * kRad), s = std::sin(deg * kRad);
    M4 r;
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
  }
  static M4 RZ(float deg) {
    float c = std::cos(deg * kRad), s = std::sin(deg * kRad);
    M4 r;
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
  }
  static constexpr float kRad = 3.14159265358979f / 180.0f;
};
