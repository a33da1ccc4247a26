// Mesh primitives. Each primitive decides the visible side from its own geometry (face
// normal or direction away from its axis) and lets tri() fix the corner order, so a
// transformed or mirrored placement can never turn a surface inside out.
#include "Mesh.h"

#include <cmath>

namespace {
// Shapes are generated in a simple local space, carried through xf and added to the mesh's lists,
// so several primitives can build up in one mesh. Positions and texture coordinates are numbered
// separately, since one vertex may need different coordinates in different triangles. Sharing a
// vertex also decides shading, because Md2Model averages normals per vertex: box faces have their
// own corners and stay sharp, while frustum sides and ellipsoids share theirs and look round.
const float kPi = 3.14159265358979f;
}

int Mesh::vertex(const V3& p) {
  verts.push_back(p);
  return int(verts.size()) - 1;
}

int Mesh::coord(float s, float t) {
  st.push_back(s);
  st.push_back(t);
  return int(st.size() / 2) - 1;
}

void Mesh::tri(int a, int b, int c, int sa, int sb, int sc, const V3& outward) {
  // n points to the side from which a, b, c run clockwise: (0,0,0), (0,1,0), (1,1,0) gives
  // (0,0,1).
  V3 n = (verts[a] - verts[b]).cross(verts[c] - verts[b]);
  if (n.length() < 1e-9f) return;  // degenerate (a cone tip): nothing to see or collide with
  if (n.dot(outward) < 0) {
    // Corners and their texture indices swap together, so each corner keeps its own coordinate.
    std::swap(b, c);
    std::swap(sb, sc);
  }
  tris.push_back({{a, b, c}, {sa, sb, sc}});
}

void Mesh::quad(const V3& p0, const V3& p1, const V3& p2, const V3& p3, const Rect& r,
                const V3& outward) {
  int a = vertex(p0), b = vertex(p1), c = vertex(p2), d = vertex(p3);
  int sa = coord(r.u0, r.v0), sb = coord(r.u1, r.v0), sc = coord(r.u1, r.v1),
      sd = coord(r.u0, r.v1);
  tri(a, b, c, sa, sb, sc, outward);
  tri(a, c, d, sa, sc, sd, outward);
}

void Mesh::box(const M4& xf, const Rect& r, float tile, bool inward) {
  // Each face: its outward axis and two in-plane axes (right, down as seen from outside).
  struct Face {
    V3 n, right, down;
  };
  const Face faces[6] = {
      {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
      {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  for (const Face& f : faces) {
    V3 c = f.n * 0.5f;
    V3 p0 = xf.point(c - f.right * 0.5f - f.down * 0.5f);
    V3 p1 = xf.point(c + f.right * 0.5f - f.down * 0.5f);
    V3 p2 = xf.point(c + f.right * 0.5f + f.down * 0.5f);
    V3 p3 = xf.point(c - f.right * 0.5f + f.down * 0.5f);
    // The difference of two transformed points follows rotation and mirroring in xf, while its
    // translation cancels out.
    V3 out = (xf.point(c) - xf.point(V3())) * (inward ? -1.f : 1.f);
    if (tile > 0) {
      // World-aligned repeat, so neighbouring pieces of a wall continue one pattern.
      V3 n = out.unit();
      auto stOf = [&](const V3& p) {
        if (std::fabs(n.y) > 0.7f) return V3(p.x * tile, p.z * tile, 0);
        // Negating y makes t grow downward as in the skin: at tile 32, one unit up lowers t by 32.
        if (std::fabs(n.x) > 0.7f) return V3(p.z * tile, -p.y * tile, 0);
        return V3(p.x * tile, -p.y * tile, 0);
      };
      const V3* ps[4] = {&p0, &p1, &p2, &p3};
      int v[4], s[4];
      for (int k = 0; k < 4; k++) {
        V3 c2 = stOf(*ps[k]);
        v[k] = vertex(*ps[k]);
        // Only the top-left corner of r counts here, as an offset for the pattern.
        s[k] = coord(r.u0 + c2.x, r.v0 + c2.y);
      }
      tri(v[0], v[1], v[2], s[0], s[1], s[2], out);
      tri(v[0], v[2], v[3], s[0], s[2], s[3], out);
      continue;
    }
    Rect fr = r;
    quad(p0, p1, p2, p3, fr, out);
  }
}

void Mesh::frustum(const M4& xf, float r0, float r1, int seg, const Rect& r, const Rect& cap,
                   bool bottomCap, bool topCap, bool inward) {
  const float side = inward ? -1.f : 1.f;
  // Read before adding vertices, so the indices also hold in a mesh that already has some.
  int base = int(verts.size());
  // Bottom and top points alternate: ring point i is base + 2 * i at the bottom and the next index
  // at the top.
  for (int i = 0; i < seg; i++) {
    float a = 2 * kPi * i / seg;
    vertex(xf.point({r0 * std::cos(a), 0, r0 * std::sin(a)}));
    vertex(xf.point({r1 * std::cos(a), 1, r1 * std::sin(a)}));
  }
  V3 axis0 = xf.point({0, 0, 0}), axis1 = xf.point({0, 1, 0});
  for (int i = 0; i < seg; i++) {
    int j = (i + 1) % seg;
    // Uses i + 1, not the wrapped j, so the last side runs on to u1: 8 sides across 0..64 end with
    // 56..64.
    float s0 = r.u0 + (r.u1 - r.u0) * i / seg, s1 = r.u0 + (r.u1 - r.u0) * (i + 1) / seg;
    int b0 = base + 2 * i, t0 = b0 + 1, b1 = base + 2 * j, t1 = b1 + 1;
    int sb0 = coord(s0, r.v1), st0 = coord(s0, r.v0), sb1 = coord(s1, r.v1), st1 = coord(s1, r.v0);
    V3 mid = (verts[b0] + verts[b1] + verts[t0] + verts[t1]) * 0.25f;
    // Both points lie halfway up, so the difference leads away from the axis without leaning, even
    // on a cone.
    V3 out = (mid - (axis0 + axis1) * 0.5f) * side;
    // With one radius zero, one of these two triangles collapses and tri() drops it.
    tri(b0, t0, t1, sb0, st0, st1, out);
    tri(b0, t1, b1, sb0, st1, sb1, out);
  }
  float cu = (cap.u0 + cap.u1) / 2, cv = (cap.v0 + cap.v1) / 2;
  float hu = (cap.u1 - cap.u0) / 2, hv = (cap.v1 - cap.v0) / 2;
  for (int end = 0; end < 2; end++) {
    if (!(end == 0 ? bottomCap : topCap)) continue;
    float rr = end == 0 ? r0 : r1;
    if (rr <= 0) continue;
    V3 centre = end == 0 ? axis0 : axis1;
    V3 out = (end == 0 ? axis0 - axis1 : axis1 - axis0) * side;
    int c = vertex(centre), sc = coord(cu, cv);
    for (int i = 0; i < seg; i++) {
      int j = (i + 1) % seg;
      float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
      // The cap reuses the side's rim vertices, so normals blend across the edge; end selects the
      // bottom or top ring.
      int vi = base + 2 * i + end, vj = base + 2 * j + end;
      tri(c, vi, vj, sc, coord(cu + hu * std::cos(a0), cv + hv * std::sin(a0)),
          coord(cu + hu * std::cos(a1), cv + hv * std::sin(a1)), out);
    }
  }
}

void Mesh::ellipsoid(const M4& xf, int around, int up, const Rect& r) {
  int base = int(verts.size());
  // Each pole gets a full row of practically coinciding vertices, so base + j * around + i works
  // for every row.
  for (int j = 0; j <= up; j++) {
    float lat = -kPi / 2 + kPi * j / up;
    for (int i = 0; i < around; i++) {
      float lon = 2 * kPi * i / around;
      vertex(
          xf.point({std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)}));
    }
  }
  V3 centre = xf.point({0, 0, 0});
  for (int j = 0; j < up; j++) {
    for (int i = 0; i < around; i++) {
      int i1 = (i + 1) % around;
      int a = base + j * around + i, b = base + j * around + i1;
      int c = base + (j + 1) * around + i1, d = base + (j + 1) * around + i;
      float s0 = r.u0 + (r.u1 - r.u0) * i / around, s1 = r.u0 + (r.u1 - r.u0) * (i + 1) / around;
      // Row 0 is the lowest and takes v1: with v from 0 to 64 and up = 4, row 1 gets 48.
      float t0 = r.v1 - (r.v1 - r.v0) * j / up, t1 = r.v1 - (r.v1 - r.v0) * (j + 1) / up;
      int sa = coord(s0, t0), sb = coord(s1, t0), sc = coord(s1, t1), sd = coord(s0, t1);
      V3 mid = (verts[a] + verts[b] + verts[c] + verts[d]) * 0.25f;
      V3 out = mid - centre;
      tri(a, b, c, sa, sb, sc, out);
      tri(a, c, d, sa, sc, sd, out);
    }
  }
}

Mesh Mesh::mirroredX() const {
  Mesh r = *this;
  for (V3& v : r.verts) v.x = -v.x;
  for (Tri& t : r.tris) {
    // Reflection reverses the winding, and swapping two corners restores it; no outward direction
    // is stored that tri() could use.
    std::swap(t.v[1], t.v[2]);
    std::swap(t.st[1], t.st[2]);
  }
  return r;
}

void Mesh::append(const Mesh& o) {
  // Both offsets must be read before the inserts; st holds two floats per coordinate.
  int vb = int(verts.size()), sb = int(st.size() / 2);
  verts.insert(verts.end(), o.verts.begin(), o.verts.end());
  st.insert(st.end(), o.st.begin(), o.st.end());
  for (Tri t : o.tris) {
    for (int k = 0; k < 3; k++) {
      t.v[k] += vb;
      t.st[k] += sb;
    }
    tris.push_back(t);
  }
}
