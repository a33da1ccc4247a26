// Builds the normal table from the subdivided icosahedron and looks up nearest entries.
#include "NormalTable.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<V3> build() {
  const float a = 0.525731112f, b = 0.850650808f;
  const V3 ico[12] = {{-a, 0, b}, {a, 0, b},   {-a, 0, -b}, {a, 0, -b}, {0, b, a},  {0, b, -a},
                      {0, -b, a}, {0, -b, -a}, {b, a, 0},   {-b, a, 0}, {b, -a, 0}, {-b, -a, 0}};
  const int faces[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},
                            {8, 10, 1}, {8, 3, 10}, {5, 3, 8},  {5, 2, 3},  {2, 7, 3},
                            {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6},
                            {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};
  std::vector<V3> out;
  for (const auto& f : faces) {
    for (int i = 0; i <= 4; i++) {
      for (int j = 0; i + j <= 4; j++) {
        int k = 4 - i - j;
        V3 p = (ico[f[0]] * float(i) + ico[f[1]] * float(j) + ico[f[2]] * float(k)).unit();
        bool seen = false;
        for (const V3& q : out)
          if ((q - p).length() < 1e-4f) seen = true;
        if (!seen) out.push_back(p);
      }
    }
  }
  // A canonical order: from the top (+z) down, then by angle round the z axis.
  std::sort(out.begin(), out.end(), [](const V3& p, const V3& q) {
    float zp = std::round(p.z * 1e4f), zq = std::round(q.z * 1e4f);
    if (zp != zq) return zp > zq;
    return std::atan2(p.y, p.x) < std::atan2(q.y, q.x);
  });
  return out;
}

}  // namespace

const std::vector<V3>& NormalTable::normals() {
  static const std::vector<V3> table = build();
  return table;
}

int NormalTable::nearest(const V3& n) {
  const std::vector<V3>& t = normals();
  V3 u = n.unit();
  int best = 0;
  float bestDot = -2;
  for (size_t i = 0; i < t.size(); i++) {
    float d = t[i].dot(u);
    if (d > bestDot) {
      bestDot = d;
      best = int(i);
    }
  }
  return best;
}
