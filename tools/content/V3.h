// V3: the small float vector the content generator models with.
// World axes throughout (y up, creatures facing -z); the MD2 writer maps them to model axes.
#pragma once

#include <cmath>

struct V3 {
  float x = 0, y = 0, z = 0;
  V3() = default;
  V3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Componentwise product, used for scaling unit primitives.
  V3 mul(const V3& o) const { return {x * o.x, y * o.y, z * o.z}; }
  float dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
  V3 cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  // Unit vector; a zero vector stays zero.
  V3 unit() const {
    float l = length();
    return l > 0 ? V3(x / l, y / l, z / l) : *this;
  }
};
