// ViewFrustumCoverage: corners to clip space, each face clipped against the six
// planes of the view volume (as the rasterizer does before it samples), then the
// pixel centres under the clipped face tested with a margin for rounding.
#include "math/ViewFrustumCoverage.h"

#include <algorithm>
#include <cmath>

namespace {

// Corner cycles of the six faces.
const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                          {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

// Signed distance of a clip-space point inside plane p (x, -x, y, -y, z, -z against w).
double inside(const double* v, int p) {
  const double s = (p % 2 == 0) ? 1.0 : -1.0;
  return v[3] + s * v[p / 2];
}

}  // namespace

ViewFrustumCoverage::ViewFrustumCoverage(const float* projection, const float* modelview, int w,
                                         int h)
    : width(w), height(h) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += double(projection[k * 4 + r]) * modelview[c * 4 + k];
      matrix[c * 4 + r] = s;
    }
}

ViewFrustumCoverage::Result ViewFrustumCoverage::classify(const float* corners, float atX,
                                                          float atY, float atZ) const {
  double clip[8][4];
  int beyond[6] = {0, 0, 0, 0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    const double p[3] = {double(corners[c * 3]) + atX, double(corners[c * 3 + 1]) + atY,
                         double(corners[c * 3 + 2]) + atZ};
    for (int r = 0; r < 4; ++r)
      clip[c][r] = matrix[r] * p[0] + matrix[4 + r] * p[1] + matrix[8 + r] * p[2] + matrix[12 + r];
    for (int plane = 0; plane < 6; ++plane)
      if (inside(clip[c], plane) < 0) beyond[plane]++;
  }
  // Wholly beyond one plane: nothing survives clipping.
  for (int plane = 0; plane < 6; ++plane)
    if (beyond[plane] == 8) return kNoSamples;
  Result result = kNoSamples;
  for (const int* f : kFaces) {
    const Result r = face(clip, f);
    if (r == kSamples) return kSamples;
    if (r == kUndecided) result = kUndecided;
  }
  return result;
}

ViewFrustumCoverage::Result ViewFrustumCoverage::face(const double (*clip)[4],
                                                      const int* corners) const {
  // Sutherland-Hodgman in homogeneous coordinates: a quad gains at most one vertex
  // per plane.
  double a[10][4], b[10][4];
  int n = 4;
  for (int i = 0; i < 4; ++i) std::copy(clip[corners[i]], clip[corners[i]] + 4, a[i]);
  for (int plane = 0; plane < 6 && n > 0; ++plane) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const double* p = a[i];
      const double* q = a[(i + 1) % n];
      const double dp = inside(p, plane), dq = inside(q, plane);
      if (dp >= 0) std::copy(p, p + 4, b[m++]);
      if ((dp >= 0) != (dq >= 0)) {
        const double t = dp / (dp - dq);
        for (int k = 0; k < 4; ++k) b[m][k] = p[k] + t * (q[k] - p[k]);
        m++;
      }
    }
    n = m;
    for (int i = 0; i < n; ++i) std::copy(b[i], b[i] + 4, a[i]);
  }
  if (n < 3) return kNoSamples;
  double screen[10][2];
  for (int i = 0; i < n; ++i) {
    if (!(a[i][3] > 0)) return kUndecided;
    screen[i][0] = (a[i][0] / a[i][3] + 1.0) * 0.5 * width;
    screen[i][1] = (a[i][1] / a[i][3] + 1.0) * 0.5 * height;
  }
  return polygon(screen, n);
}

ViewFrustumCoverage::Result ViewFrustumCoverage::polygon(const double (*pts)[2], int n) const {
  double minX = pts[0][0], maxX = minX, minY = pts[0][1], maxY = minY, area = 0.0;
  double cx = 0.0, cy = 0.0;
  for (int i = 0; i < n; ++i) {
    const double* p = pts[i];
    const double* q = pts[(i + 1) % n];
    minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
    minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
    area += p[0] * q[1] - q[0] * p[1];
    cx += p[0], cy += p[1];
  }
  // Pixel centres (i + 0.5, j + 0.5) near enough to the face's bounds to matter.
  const int i0 = std::max(0, int(std::ceil(minX - 0.5 - kMargin)));
  const int i1 = std::min(width - 1, int(std::floor(maxX - 0.5 + kMargin)));
  const int j0 = std::max(0, int(std::ceil(minY - 0.5 - kMargin)));
  const int j1 = std::min(height - 1, int(std::floor(maxY - 0.5 + kMargin)));
  if (i0 > i1 || j0 > j1) return kNoSamples;
  const double orient = area > 0 ? 1.0 : -1.0;
  if (std::fabs(area) < 1e-9) return kUndecided;
  // Smallest signed distance of a point to the edges, positive inside.
  auto distance = [&](double x, double y) {
    double d = 1e300;
    for (int i = 0; i < n; ++i) {
      const double* p = pts[i];
      const double* q = pts[(i + 1) % n];
      const double ex = q[0] - p[0], ey = q[1] - p[1];
      const double len = std::sqrt(ex * ex + ey * ey);
      if (len < 1e-12) continue;
      d = std::min(d, orient * (ex * (y - p[1]) - ey * (x - p[0])) / len);
    }
    return d;
  };
  // First the centre nearest the middle of the face: big faces are decided at once.
  const double mx = std::floor(cx / n) + 0.5, my = std::floor(cy / n) + 0.5;
  if (mx > 0 && mx < width && my > 0 && my < height && distance(mx, my) >= kMargin) return kSamples;
  if ((i1 - i0 + 1) * (j1 - j0 + 1) > kMaxCentres) return kUndecided;
  bool unsure = false;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const double d = distance(i + 0.5, j + 0.5);
      if (d >= kMargin) return kSamples;
      if (d > -kMargin) unsure = true;
    }
  return unsure ? kUndecided : kNoSamples;
}
