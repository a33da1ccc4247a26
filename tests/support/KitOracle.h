// Brute-force reference for the collision kit's tests: every triangle (pair) is
// tested with formulas written independently of the kit, in long double. Each
// answer says whether it is certain; cases within rounding of a boundary are
// reported as unsure so that property tests skip them instead of flaking.
#pragma once

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "collision/include/CollisionModel3D.h"

namespace oracle {

using Real = long double;
struct V {
  Real x, y, z;
};
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V operator*(V a, Real s) { return {a.x * s, a.y * s, a.z * s}; }
inline Real dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V cross(V a, V b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Real len(V a) { return std::sqrt(dot(a, a)); }

enum Answer { kNo, kYes, kUnsure };

using Tri = std::array<V, 3>;
using Matrix = std::array<float, 16>;  // column-major

inline V transformPoint(const Matrix& m, V p) {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

inline Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Rotation by a unit quaternion (w, x, y, z) followed by a translation.
inline Matrix pose(double w, double x, double y, double z, double tx, double ty, double tz) {
  double n = std::sqrt(w * w + x * x + y * y + z * z);
  w /= n, x /= n, y /= n, z /= n;
  Matrix m = identity();
  m[0] = float(1 - 2 * (y * y + z * z));
  m[1] = float(2 * (x * y + w * z));
  m[2] = float(2 * (x * z - w * y));
  m[4] = float(2 * (x * y - w * z));
  m[5] = float(1 - 2 * (x * x + z * z));
  m[6] = float(2 * (y * z + w * x));
  m[8] = float(2 * (x * z + w * y));
  m[9] = float(2 * (y * z - w * x));
  m[10] = float(1 - 2 * (x * x + y * y));
  m[12] = float(tx), m[13] = float(ty), m[14] = float(tz);
  return m;
}

inline Matrix randomPose(std::mt19937& rng, double offset) {
  std::normal_distribution<double> g(0, 1);
  std::uniform_real_distribution<double> u(-1, 1);
  return pose(g(rng), g(rng), g(rng), g(rng), offset + u(rng), offset + u(rng), u(rng) - offset);
}

// A triangle soup: n triangles in a cube of half size `spread`, edges up to `size`.
inline std::vector<float> randomSoup(std::mt19937& rng, int n, float spread, float size) {
  std::uniform_real_distribution<float> c(-spread, spread), e(-size, size);
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    float x = c(rng), y = c(rng), z = c(rng);
    for (int k = 0; k < 3; ++k) {
      out.push_back(x + e(rng));
      out.push_back(y + e(rng));
      out.push_back(z + e(rng));
    }
  }
  return out;
}

inline CollisionModel3D* build(const std::vector<float>& corners) {
  CollisionModel3D* m = newCollisionModel3D(false);
  m->setTriangleNumber(int(corners.size() / 9));
  for (size_t i = 0; i + 9 <= corners.size(); i += 9)
    m->addTriangle(corners[i], corners[i + 1], corners[i + 2], corners[i + 3], corners[i + 4],
                   corners[i + 5], corners[i + 6], corners[i + 7], corners[i + 8]);
  m->finalize();
  return m;
}

inline std::vector<Tri> placed(const std::vector<float>& corners, const Matrix& m) {
  std::vector<Tri> out;
  for (size_t i = 0; i + 9 <= corners.size(); i += 9) {
    Tri t;
    for (int k = 0; k < 3; ++k)
      t[k] =
          transformPoint(m, V{corners[i + 3 * k], corners[i + 3 * k + 1], corners[i + 3 * k + 2]});
    out.push_back(t);
  }
  return out;
}

inline bool usable(const Tri& t) {
  for (const V& v : t)
    if (!std::isfinite(double(v.x)) || !std::isfinite(double(v.y)) || !std::isfinite(double(v.z)))
      return false;
  return len(cross(t[1] - t[0], t[2] - t[0])) > 1e-6L * dot(t[1] - t[0], t[1] - t[0]);
}

// Segment p..q against a triangle (Moller-Trumbore); `t` is the parameter of the hit.
inline Answer segment(V p, V q, const Tri& tri, Real& t) {
  V d = q - p, e1 = tri[1] - tri[0], e2 = tri[2] - tri[0];
  V pv = cross(d, e2);
  Real det = dot(e1, pv);
  Real scale = len(d) * len(e1) * len(e2);
  if (std::fabs(det) <= 1e-9L * scale) return kUnsure;
  V tv = p - tri[0];
  Real u = dot(tv, pv) / det;
  V qv = cross(tv, e1);
  Real v = dot(d, qv) / det;
  t = dot(e2, qv) / det;
  Real margin =
      std::min({std::fabs(u), std::fabs(v), std::fabs(1 - u - v), std::fabs(t), std::fabs(1 - t)});
  bool inside = u >= 0 && v >= 0 && u + v <= 1 && t >= 0 && t <= 1;
  if (margin < 1e-7L) return kUnsure;
  return inside ? kYes : kNo;
}

// Distance from p to the closed triangle: the plane inside, otherwise the nearest edge.
inline Real distance(V p, const Tri& t) {
  V n = cross(t[1] - t[0], t[2] - t[0]);
  Real nl = len(n);
  n = n * (1 / nl);
  Real h = dot(p - t[0], n);
  V f = p - n * h;
  bool inside = true;
  for (int k = 0; k < 3; ++k) {
    V a = t[k], b = t[(k + 1) % 3];
    if (dot(cross(b - a, f - a), n) < 0) inside = false;
  }
  if (inside) return std::fabs(h);
  Real best = 1e30L;
  for (int k = 0; k < 3; ++k) {
    V a = t[k], ab = t[(k + 1) % 3] - a;
    Real s = dot(p - a, ab) / dot(ab, ab);
    s = std::min<Real>(1, std::max<Real>(0, s));
    best = std::min(best, len(p - (a + ab * s)));
  }
  return best;
}

// Closed triangles a and b share a point: some edge of one crosses the other.
inline Answer trianglePair(const Tri& a, const Tri& b) {
  bool unsure = false;
  for (int pass = 0; pass < 2; ++pass) {
    const Tri& s = pass ? b : a;
    const Tri& o = pass ? a : b;
    for (int k = 0; k < 3; ++k) {
      Real t;
      Answer r = segment(s[k], s[(k + 1) % 3], o, t);
      if (r == kYes) return kYes;
      if (r == kUnsure) unsure = true;
    }
  }
  return unsure ? kUnsure : kNo;
}

}  // namespace oracle
