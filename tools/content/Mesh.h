// Mesh: one rigid part of a model built from primitives (boxes, frusta, ellipsoids, quads),
// with texture coordinates in skin pixels and every triangle wound clockwise as seen from
// the side meant to be seen.
#pragma once

#include <vector>

#include "M4.h"
#include "V3.h"

// A pixel rectangle of the skin: (u0, v0) top-left, (u1, v1) bottom-right; v = 0 is the top row.
struct Rect {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class Mesh {
 public:
  struct Tri {
    int v[3];
    int st[3];
  };
  std::vector<V3> verts;
  std::vector<float> st;  // pairs s, t in pixels
  std::vector<Tri> tris;

  // Adds a vertex and returns its index.
  int vertex(const V3& p);
  // Adds a texture coordinate in pixels and returns its index.
  int coord(float s, float t);
  // Adds a triangle, swapping two corners when needed so that it faces `outward`.
  void tri(int a, int b, int c, int sa, int sb, int sc, const V3& outward);
  // A quad p0..p3 going round its edge; p0 gets (u0, v0), p1 (u1, v0), p2 (u1, v1), p3 (u0, v1).
  void quad(const V3& p0, const V3& p1, const V3& p2, const V3& p3, const Rect& r,
            const V3& outward);
  // The unit cube [-0.5, 0.5]^3 through xf. With tile > 0 each face is textured at `tile`
  // pixels per world unit from world coordinates (repeating), else each face fills r.
  void box(const M4& xf, const Rect& r, float tile = 0, bool inward = false);
  // A frustum along local +y from 0 to 1, radius r0 at the bottom and r1 at the top,
  // with optional caps; `seg` sides. r wraps around the side, cap fills the caps. An inward
  // frustum faces its axis (the inside of a bowl), its caps facing into it too.
  void frustum(const M4& xf, float r0, float r1, int seg, const Rect& r, const Rect& cap,
               bool bottomCap, bool topCap, bool inward = false);
  // The unit sphere through xf; `around` x `up` segments; r spans longitude and latitude.
  void ellipsoid(const M4& xf, int around, int up, const Rect& r);
  // The mesh reflected in the plane x = 0, its triangles re-wound so they still face out.
  Mesh mirroredX() const;
  // Appends another mesh (indices shifted).
  void append(const Mesh& o);
};
