// TriangleTests: exact primitive tests. Edge orientations are always computed
// with the edge's corners in one fixed order, so two triangles sharing an edge
// see exactly opposite signs and no segment can pass between them.
#include "collision/TriangleTests.h"

#include <algorithm>

namespace kit {

namespace {

bool lexLess(Vec3 a, Vec3 b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

// Orientation of the edge u->v as seen along the line p->q.
double edgeOrient(Vec3 p, Vec3 q, Vec3 u, Vec3 v) {
  if (lexLess(v, u)) return -edgeOrient(p, q, v, u);
  return dot(cross(q - p, u - p), v - p);
}

struct P2 {
  double x, y;
};

P2 drop(Vec3 v, int axis) {
  if (axis == 0) return P2{v.y, v.z};
  if (axis == 1) return P2{v.z, v.x};
  return P2{v.x, v.y};
}

double cross2(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }
P2 sub2(P2 a, P2 b) { return P2{a.x - b.x, a.y - b.y}; }

bool insideTriangle2(P2 p, P2 a, P2 b, P2 c) {
  double e1 = cross2(sub2(b, a), sub2(p, a));
  double e2 = cross2(sub2(c, b), sub2(p, b));
  double e3 = cross2(sub2(a, c), sub2(p, c));
  bool neg = e1 < 0 || e2 < 0 || e3 < 0;
  bool pos = e1 > 0 || e2 > 0 || e3 > 0;
  return !(neg && pos);
}

// First parameter s in [0, 1] where p..q meets the closed segment u..v, or -1.
double segmentSegment2(P2 p, P2 q, P2 u, P2 v) {
  P2 d = sub2(q, p), e = sub2(v, u), w = sub2(u, p);
  double denom = cross2(d, e);
  if (denom != 0) {
    double s = cross2(w, e) / denom;
    double r = cross2(w, d) / denom;
    if (s >= 0 && s <= 1 && r >= 0 && r <= 1) return s;
    return -1;
  }
  if (cross2(w, d) != 0) return -1;  // parallel, apart
  double dd = d.x * d.x + d.y * d.y;
  if (dd == 0) return -1;
  double su = (w.x * d.x + w.y * d.y) / dd;
  P2 wv = sub2(v, p);
  double sv = (wv.x * d.x + wv.y * d.y) / dd;
  double lo = std::max(0.0, std::min(su, sv)), hi = std::min(1.0, std::max(su, sv));
  return lo <= hi ? lo : -1;
}

// The segment lies in the triangle's plane: a 2D test in the plane's best projection.
bool coplanarSegmentTriangle(Vec3 p, Vec3 q, Vec3 a, Vec3 b, Vec3 c, Vec3 n, double& t) {
  double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  int axis = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
  P2 p2 = drop(p, axis), q2 = drop(q, axis), a2 = drop(a, axis), b2 = drop(b, axis),
     c2 = drop(c, axis);
  if (insideTriangle2(p2, a2, b2, c2)) {
    t = 0;
    return true;
  }
  double best = 2;
  for (double s : {segmentSegment2(p2, q2, a2, b2), segmentSegment2(p2, q2, b2, c2),
                   segmentSegment2(p2, q2, c2, a2)})
    if (s >= 0 && s < best) best = s;
  if (best > 1) return false;
  t = best;
  return true;
}

}  // namespace

bool usableTriangle(Vec3 a, Vec3 b, Vec3 c) {
  if (!finite(a) || !finite(b) || !finite(c)) return false;
  Vec3 ab = b - a, bc = c - b, ca = a - c;
  double longest = std::max({dot(ab, ab), dot(bc, bc), dot(ca, ca)});
  Vec3 n = cross(ab, c - a);
  double n2 = dot(n, n);
  // |n| = |ab||ac| sin(angle); below 1e-7 of the squared longest edge the plane is noise.
  return longest > 0 && std::isfinite(n2) && n2 > 1e-14 * longest * longest;
}

bool segmentTriangle(Vec3 p, Vec3 q, Vec3 a, Vec3 b, Vec3 c, double& t) {
  return segmentTriangle(p, q, a, b, c, cross(b - a, c - a), t);
}

bool segmentTriangle(Vec3 p, Vec3 q, Vec3 a, Vec3 b, Vec3 c, Vec3 n, double& t) {
  double sp = dot(n, p - a), sq = dot(n, q - a);
  if ((sp > 0 && sq > 0) || (sp < 0 && sq < 0)) return false;
  if (sp == 0 && sq == 0) return coplanarSegmentTriangle(p, q, a, b, c, n, t);
  double e1 = edgeOrient(p, q, a, b);
  double e2 = edgeOrient(p, q, b, c);
  double e3 = edgeOrient(p, q, c, a);
  bool neg = e1 < 0 || e2 < 0 || e3 < 0;
  bool pos = e1 > 0 || e2 > 0 || e3 > 0;
  if (neg == pos) return false;  // mixed signs: outside; all zero: no triangle
  t = sp / (sp - sq);
  t = std::min(1.0, std::max(0.0, t));
  return true;
}

Vec3 closestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vec3 bp = p - b;
  double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  double sum = va + vb + vc;
  if (!(sum > 0)) return a;  // only for triangles that are not usable
  double v = vb / sum, w = vc / sum;
  return a + ab * v + ac * w;
}

bool trianglesIntersect(const Vec3* a, const Vec3* b, Vec3& point) {
  // Cheap rejection: one triangle wholly on one side of the other's plane.
  auto separated = [](const Vec3* s, const Vec3* o) {
    Vec3 n = cross(s[1] - s[0], s[2] - s[0]);
    double d0 = dot(n, o[0] - s[0]), d1 = dot(n, o[1] - s[0]), d2 = dot(n, o[2] - s[0]);
    return (d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0);
  };
  if (separated(a, b) || separated(b, a)) return false;
  // Two triangles meet exactly when an edge of one meets the other triangle.
  double t;
  for (int k = 0; k < 3; ++k) {
    Vec3 p = a[k], q = a[(k + 1) % 3];
    if (segmentTriangle(p, q, b[0], b[1], b[2], t)) {
      point = p + (q - p) * t;
      return true;
    }
  }
  for (int k = 0; k < 3; ++k) {
    Vec3 p = b[k], q = b[(k + 1) % 3];
    if (segmentTriangle(p, q, a[0], a[1], a[2], t)) {
      point = p + (q - p) * t;
      return true;
    }
  }
  return false;
}

}  // namespace kit
