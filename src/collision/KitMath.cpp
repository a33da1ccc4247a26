// KitMath: the affine-transform operations of the collision kit (reading OpenGL
// matrices, inverting placements, bounding how far a map stretches a sphere).
#include "collision/KitMath.h"

#include <algorithm>

namespace kit {

Affine Affine::identity() {
  Affine a{};
  a.m[0][0] = a.m[1][1] = a.m[2][2] = 1.0;
  a.t = Vec3{0, 0, 0};
  return a;
}

Affine Affine::fromColumnMajor(const float* gl) {
  Affine a{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) a.m[row][col] = gl[col * 4 + row];
  a.t = Vec3{gl[12], gl[13], gl[14]};
  return a;
}

bool Affine::inverse(Affine& out) const {
  const double(*a)[3] = m;
  double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  double scale = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) scale = std::max(scale, std::fabs(a[r][c]));
  // A determinant far below the entries' own size means the map flattens space.
  if (!std::isfinite(det) || !finite(t) || scale == 0 ||
      std::fabs(det) <= 1e-12 * scale * scale * scale)
    return false;
  double inv = 1.0 / det;
  Affine r{};
  r.m[0][0] = c00 * inv;
  r.m[1][0] = c01 * inv;
  r.m[2][0] = c02 * inv;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
  r.t = r.vector(t) * -1.0;
  out = r;
  return true;
}

Affine Affine::after(const Affine& first) const {
  Affine r{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      r.m[row][col] =
          m[row][0] * first.m[0][col] + m[row][1] * first.m[1][col] + m[row][2] * first.m[2][col];
  r.t = point(first.t);
  return r;
}

double Affine::stretchBound() const {
  // Largest eigenvalue of L^T L is at most its largest absolute row sum (Gershgorin).
  double g[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g[i][j] = m[0][i] * m[0][j] + m[1][i] * m[1][j] + m[2][i] * m[2][j];
  double worst = 0;
  for (int i = 0; i < 3; ++i)
    worst = std::max(worst, std::fabs(g[i][0]) + std::fabs(g[i][1]) + std::fabs(g[i][2]));
  return std::sqrt(worst);
}

}  // namespace kit
