// The still cast: rooms, floors, furniture, items, pushers and the menu backdrop. Sizes
// follow the game's scale (one unit about 0.2 m, a human 8 units tall, floors at y = 0).
// Sections: wall, slab and ceiling builders; rooms; floors and furniture; fittings and items; menu
// backdrop.
#include <algorithm>
#include <cmath>

#include "Cast.h"
#include "SkinLayout.h"

namespace {

using L = SkinLayout;
const float kPi = 3.14159265f;
const float kWallH = 13, kWallT = 0.6f, kPaper = 64;  // wall height, thickness, px per unit

// ---- wall, slab and ceiling builders ----

// A box given by its min and max corners.
M4 span(float x0, float y0, float z0, float x1, float y1, float z1) {
  return M4::T((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2) * M4::S(x1 - x0, y1 - y0, z1 - z0);
}
M4 ell(const V3& c, const V3& r) { return M4::T(c) * M4::S(r.x, r.y, r.z); }

struct Opening {
  float from, to, bottom, top;  // along the wall, and heights
};

// A plain patch of both wallpapers (between stripes and between flowers): ceilings and the
// hall floor are painted in it rather than papered.
const Rect kPlainPaper{21, 63, 23, 65};
const Rect kStripePaper{2, 2, 4, 4};    // the brown stripe of the striped paper
const Rect kWhiteTile{20, 20, 40, 40};  // inside a light tile: the tiled rooms' ceilings

// A straight wall from a to b along x (alongX) or z at the fixed other coordinate `at`,
// its inner face on `at` and its thickness going outwards (sign `out`), with openings.
void wall(Mesh& m, bool alongX, float at, float out, float a, float b, std::vector<Opening> holes,
          float thick = kWallT) {
  auto piece = [&](float s0, float s1, float y0, float y1) {
    if (s1 - s0 < 1e-3f || y1 - y0 < 1e-3f) return;
    float c0 = at, c1 = at + out * thick;
    if (c0 > c1) std::swap(c0, c1);
    if (alongX)
      m.box(span(s0, y0, c0, s1, y1, c1), Rect{0, 0, 256, 256}, kPaper);
    else
      m.box(span(c0, y0, s0, c1, y1, s1), Rect{0, 0, 256, 256}, kPaper);
  };
  float s = a;
  for (const Opening& h : holes) {
    piece(s, h.from, 0, kWallH);
    piece(h.from, h.to, 0, h.bottom);
    piece(h.from, h.to, h.top, kWallH);
    s = h.to;
  }
  piece(s, b, 0, kWallH);
}

// Copies the faces of `src` into m except the one whose normal is `skip` (a slab whose
// visible face is a finer grid added separately).
void appendExcept(Mesh& m, const Mesh& src, const V3& skip) {
  for (const Mesh::Tri& t : src.tris) {
    V3 n = (src.verts[t.v[0]] - src.verts[t.v[1]]).cross(src.verts[t.v[2]] - src.verts[t.v[1]]);
    if (n.dot(skip) > 0.5f * n.length()) continue;
    int v[3], st[3];
    for (int k = 0; k < 3; k++) {
      v[k] = m.vertex(src.verts[t.v[k]]);
      st[k] = m.coord(src.st[2 * t.st[k]], src.st[2 * t.st[k] + 1]);
    }
    m.tris.push_back({{v[0], v[1], v[2]}, {st[0], st[1], st[2]}});
  }
}

// A horizontal slab over [x0, x1] x [z0, z1] between y0 and y1 whose face towards the room
// (up for a floor, down for a ceiling) is a grid of 4-unit cells: lights are computed per
// vertex, so one big quad would take its brightness from its far corners only. With
// tile > 0 the faces repeat the skin from world coordinates, with tile 0 each fills paint.
void slab(Mesh& m, float x0, float z0, float x1, float z1, float y0, float y1, bool faceUp,
          const Rect& paint, float tile) {
  const float w = x1 - x0, d = z1 - z0, y = faceUp ? y1 : y0;
  int nx = std::max(1, int(std::round(w / 4))), nz = std::max(1, int(std::round(d / 4)));
  for (int i = 0; i < nx; i++)
    for (int j = 0; j < nz; j++) {
      float a0 = x0 + w * i / nx, a1 = x0 + w * (i + 1) / nx;
      float c0 = z0 + d * j / nz, c1 = z0 + d * (j + 1) / nz;
      Rect r = tile > 0 ? Rect{a0 * tile, c0 * tile, a1 * tile, c1 * tile} : paint;
      m.quad({a0, y, c0}, {a1, y, c0}, {a1, y, c1}, {a0, y, c1}, r, {0, faceUp ? 1.f : -1.f, 0});
    }
  Mesh rest;
  rest.box(span(x0, y0, z0, x1, y1, z1), tile > 0 ? Rect{0, 0, 256, 256} : paint, tile);
  appendExcept(m, rest, {0, faceUp ? 1.f : -1.f, 0});
}

// The ceiling over a room or hall whose walls stand round [x0, x1] x [z0, z1] (their outer
// faces): it rests on the walls' tops, so nothing shows between wall and ceiling.
void ceiling(Mesh& m, float x0, float z0, float x1, float z1, const Rect& paint = kPlainPaper) {
  slab(m, x0, z0, x1, z1, kWallH, kWallH + kWallT, false, paint, 0);
}

}  // namespace

// ---- rooms ----

Md2Model Cast::still(const Mesh& m, int skinW, int skinH, const std::string& skin) {
  Md2Model r;
  r.skinWidth = skinW;
  r.skinHeight = skinH;
  r.skinName = skin;
  r.addPart(m);
  r.addFrame("static", 1, {});
  return r;
}

Md2Model Cast::roomA() {
  // 32 x 28 under a ceiling: a door in the south wall (a hall behind it), windows (6 x 5,
  // each filled by a window frame) in the west and north walls.
  Mesh m;
  const float X = 16, Z = 14, T = kWallT;
  wall(m, true, Z, 1, -X - T, X + T, {{6, 11, 0, 10.5f}});
  wall(m, true, -Z, -1, -X - T, X + T, {{-9, -3, 4.5f, 9.5f}});
  wall(m, false, -X, -1, -Z, Z, {{-3, 3, 4.5f, 9.5f}});
  wall(m, false, X, 1, -Z, Z, {});
  ceiling(m, -X - T, -Z - T, X + T, Z + T);
  return still(m, 256, 256, "Data/Textures/wallpaper.jpg");
}

Md2Model Cast::roomB() {
  // 24 x 36 under a ceiling: a door in the west wall (a hall behind it), two windows east,
  // one north, a half-length divider across.
  Mesh m;
  const float X = 12, Z = 18, T = kWallT;
  wall(m, true, Z, 1, -X - T, X + T, {});
  wall(m, true, -Z, -1, -X - T, X + T, {{-3, 3, 4.5f, 9.5f}});
  wall(m, false, -X, -1, -Z, Z, {{8, 13, 0, 10.5f}});
  wall(m, false, X, 1, -Z, Z, {{-10, -4, 4.5f, 9.5f}, {4, 10, 4.5f, 9.5f}});
  m.box(span(-X, 0, -2.3f, -2, kWallH * 0.75f, -1.7f), Rect{0, 0, 256, 256}, kPaper);
  ceiling(m, -X - T, -Z - T, X + T, Z + T);
  return still(m, 256, 256, "Data/Textures/wallpaper2.jpg");
}

Md2Model Cast::roomKitchen() {
  // 30 x 22: the door in the south wall (a hall behind it), two windows over the worktop
  // along the north wall and one in the west wall.
  Mesh m;
  const float X = 15, Z = 11, T = kWallT;
  wall(m, true, Z, 1, -X - T, X + T, {{-12, -7, 0, 10.5f}});
  wall(m, true, -Z, -1, -X - T, X + T, {{-9, -3, 4.5f, 9.5f}, {3, 9, 4.5f, 9.5f}});
  wall(m, false, -X, -1, -Z, Z, {{-3, 3, 4.5f, 9.5f}});
  wall(m, false, X, 1, -Z, Z, {});
  ceiling(m, -X - T, -Z - T, X + T, Z + T, kWhiteTile);
  return still(m, 256, 256, "Data/Textures/tiles.jpg");
}

Md2Model Cast::roomNursery() {
  // 22 x 26: the door in the south wall, windows west and north; the east wall is left
  // whole for the wardrobe.
  Mesh m;
  const float X = 11, Z = 13, T = kWallT;
  wall(m, true, Z, 1, -X - T, X + T, {{2, 7, 0, 10.5f}});
  wall(m, true, -Z, -1, -X - T, X + T, {{-6, 0, 4.5f, 9.5f}});
  wall(m, false, -X, -1, -Z, Z, {{-3, 3, 4.5f, 9.5f}});
  wall(m, false, X, 1, -Z, Z, {});
  ceiling(m, -X - T, -Z - T, X + T, Z + T);
  return still(m, 256, 256, "Data/Textures/wallpaper3.jpg");
}

Md2Model Cast::roomConservatory() {
  // 26 x 24, glazed wherever a window fits: three windows north, two east, two west, so
  // the garden shows on three sides; the door in the south wall.
  Mesh m;
  const float X = 13, Z = 12, T = kWallT;
  const std::vector<Opening> side = {{-9, -3, 4.5f, 9.5f}, {3, 9, 4.5f, 9.5f}};
  wall(m, true, Z, 1, -X - T, X + T, {{-10, -5, 0, 10.5f}});
  wall(m, true, -Z, -1, -X - T, X + T,
       {{-10.5f, -4.5f, 4.5f, 9.5f}, {-3, 3, 4.5f, 9.5f}, {4.5f, 10.5f, 4.5f, 9.5f}});
  wall(m, false, -X, -1, -Z, Z, side);
  wall(m, false, X, 1, -Z, Z, side);
  ceiling(m, -X - T, -Z - T, X + T, Z + T);
  return still(m, 256, 256, "Data/Textures/wallpaper.jpg");
}

Md2Model Cast::roomBath() {
  // 34 x 28, tiled: the door in the middle of the south wall, a window at each end of the
  // north wall. Wide, so that two people at the two windows stand out of each other's
  // earshot (a buzz carries 25 units) and a bite on one leaves the other unaware.
  Mesh m;
  const float X = 17, Z = 14, T = kWallT;
  wall(m, true, Z, 1, -X - T, X + T, {{2, 7, 0, 10.5f}});
  wall(m, true, -Z, -1, -X - T, X + T, {{-16.5f, -10.5f, 4.5f, 9.5f}, {10.5f, 16.5f, 4.5f, 9.5f}});
  wall(m, false, -X, -1, -Z, Z, {});
  wall(m, false, X, 1, -Z, Z, {});
  ceiling(m, -X - T, -Z - T, X + T, Z + T, kWhiteTile);
  return still(m, 256, 256, "Data/Textures/tiles.jpg");
}

Md2Model Cast::roomAttic() {
  // 28 x 24 with bare plank walls: the door in the south wall, a window at the west end
  // of the north wall (where he stands, far from the door) and one in the west wall, and
  // rafters across just under the ceiling (high enough to fly below them).
  Mesh m;
  const float X = 14, Z = 12, T = kWallT;
  wall(m, true, Z, 1, -X - T, X + T, {{-2.5f, 2.5f, 0, 10.5f}});
  wall(m, true, -Z, -1, -X - T, X + T, {{-13.5f, -7.5f, 4.5f, 9.5f}});
  wall(m, false, -X, -1, -Z, Z, {{-3, 3, 4.5f, 9.5f}});
  wall(m, false, X, 1, -Z, Z, {});
  for (float x = -10.5f; x < X; x += 7)
    m.box(span(x - 0.3f, kWallH - 0.3f, -Z, x + 0.3f, kWallH, Z), L::kWood);
  ceiling(m, -X - T, -Z - T, X + T, Z + T);
  return still(m, 256, 256, "Data/Textures/parquet.jpg");
}

Md2Model Cast::hall() {
  // The space behind a room's door: 12 wide and 7 deep, floor, walls and ceiling, open only
  // through a door hole that lines up with the room's (5 x 10.5, centred on the origin).
  // Its near wall lines the back of the room's wall from z = 0, so the hall is closed by
  // itself and its own material lights that side too.
  Mesh m;
  const float W = 6, D = 7, L = 0.3f, T = kWallT;
  wall(m, true, L, -1, -W, W, {{-2.5f, 2.5f, 0, 10.5f}}, L);
  wall(m, true, D, 1, -W - T, W + T, {});
  wall(m, false, -W, -1, 0, D, {});
  wall(m, false, W, 1, 0, D, {});
  ceiling(m, -W - T, 0, W + T, D + T);
  slab(m, -W, 0, W, D, -0.3f, 0, true, kStripePaper, 0);
  return still(m, 256, 256, "Data/Textures/wallpaper.jpg");
}

// ---- floors and furniture ----

Md2Model Cast::floor(float w, float d) {
  // A slab whose top is a grid of 4-unit cells, so lights (computed per vertex) shade it
  // gradually; its sides and bottom for a floor seen from outside or below.
  Mesh m;
  slab(m, -w / 2, -d / 2, w / 2, d / 2, -0.3f, 0, true, Rect{0, 0, 256, 256}, 64);
  return still(m, 256, 256, "Data/Textures/parquet.jpg");
}

Md2Model Cast::table() {
  Mesh m;
  m.box(span(-4, 3.6f, -2.5f, 4, 4.0f, 2.5f), L::kWood);
  m.box(span(-3.7f, 3.1f, -2.2f, 3.7f, 3.6f, -2.0f), L::kWood);
  m.box(span(-3.7f, 3.1f, 2.0f, 3.7f, 3.6f, 2.2f), L::kWood);
  for (float x : {-3.5f, 3.5f})
    for (float z : {-2.0f, 2.0f})
      m.box(span(x - 0.22f, 0, z - 0.22f, x + 0.22f, 3.6f, z + 0.22f), L::kWood);
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

Md2Model Cast::chair() {
  // Faces -z: the back rest stands at +z.
  Mesh m;
  m.box(span(-1.1f, 2.2f, -1.1f, 1.1f, 2.5f, 1.1f), L::kWood);
  for (float x : {-0.9f, 0.9f})
    for (float z : {-0.9f, 0.9f})
      m.box(span(x - 0.13f, 0, z - 0.13f, x + 0.13f, 2.2f, z + 0.13f), L::kWood);
  for (float x : {-0.9f, 0.9f})
    m.box(span(x - 0.13f, 2.5f, 0.8f, x + 0.13f, 5.0f, 1.05f), L::kWood);
  m.box(span(-1.0f, 3.7f, 0.85f, 1.0f, 4.8f, 1.0f), L::kWood);
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

Md2Model Cast::bed() {
  // Head end at -z.
  Mesh m;
  m.box(span(-3.5f, 0.5f, -5, 3.5f, 1.6f, 5), L::kWood);
  for (float x : {-3.3f, 3.3f})
    for (float z : {-4.8f, 4.8f})
      m.box(span(x - 0.2f, 0, z - 0.2f, x + 0.2f, 0.5f, z + 0.2f), L::kWood);
  m.box(span(-3.4f, 1.6f, -4.9f, 3.4f, 2.4f, 4.9f), L::kSheet);
  m.box(span(-3.6f, 2.1f, -1.0f, 3.6f, 2.6f, 5.05f), L::kBlanket);
  m.ellipsoid(ell({0, 2.65f, -3.8f}, {2.4f, 0.35f, 0.8f}), 12, 5, L::kSheet);
  m.box(span(-3.6f, 0, -5.4f, 3.6f, 4.6f, -5.0f), L::kWood);
  m.box(span(-3.6f, 0, 5.0f, 3.6f, 2.4f, 5.3f), L::kWood);
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

Md2Model Cast::sofa() {
  // Seat facing -z, back rest at +z.
  Mesh m;
  m.box(span(-4.5f, 0.4f, -1.8f, 4.5f, 1.6f, 1.8f), L::kFabric);
  m.box(span(-3.7f, 1.6f, -1.7f, -0.05f, 2.2f, 1.0f), L::kFabric);
  m.box(span(0.05f, 1.6f, -1.7f, 3.7f, 2.2f, 1.0f), L::kFabric);
  m.box(span(-4.5f, 1.6f, 1.0f, 4.5f, 4.2f, 1.8f), L::kFabric);
  for (float x : {-4.1f, 4.1f})
    m.box(span(x - 0.4f, 1.6f, -1.8f, x + 0.4f, 3.0f, 1.0f), L::kFabric);
  for (float x : {-4.2f, 4.2f})
    for (float z : {-1.5f, 1.5f})
      m.box(span(x - 0.2f, 0, z - 0.2f, x + 0.2f, 0.4f, z + 0.2f), L::kWood);
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

Md2Model Cast::shelf() {
  // A book case open towards -z.
  Mesh m;
  const float W = 2.5f, H = 9, D = 0.8f;
  m.box(span(-W, 0, -D, -W + 0.25f, H, D), L::kWood);
  m.box(span(W - 0.25f, 0, -D, W, H, D), L::kWood);
  m.box(span(-W, H - 0.25f, -D, W, H, D), L::kWood);
  m.box(span(-W + 0.25f, 0, D - 0.1f, W - 0.25f, H - 0.25f, D), L::kWood);
  for (int s = 0; s < 4; s++) {
    float y = 0.3f + s * 2.2f;
    m.box(span(-W + 0.25f, y - 0.25f, -D, W - 0.25f, y, D - 0.1f), L::kWood);
    if (s == 3) break;
    // A row of books leaning a little, varying in height.
    float x = -W + 0.35f;
    for (int b = 0; x < W - 0.6f; b++) {
      float w = 0.25f + 0.1f * ((b * 7 + s * 3) % 3), h = 1.3f + 0.15f * ((b * 5 + s) % 4);
      Rect spine = L::kBooks;
      float u = spine.u0 + ((b * 37 + s * 11) % 17) * 12.f;
      spine.u0 = u;
      spine.u1 = u + 12;
      m.box(span(x, y, -D + 0.15f, x + w, y + h, D - 0.2f), spine);
      x += w + 0.03f;
    }
  }
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

Md2Model Cast::counter() {
  // Cupboards under a worktop that stands proud of them at the front.
  Mesh m;
  m.box(span(-6, 0, -1.1f, 6, 3.9f, 1.2f), L::kPaint);
  m.box(span(-6.1f, 3.9f, -1.3f, 6.1f, 4.2f, 1.2f), L::kWood);
  for (int i = 0; i < 4; i++) {
    float x = -4.5f + i * 3;
    m.box(span(x - 1.3f, 0.4f, -1.2f, x + 1.3f, 3.6f, -1.1f), L::kPaint);
    m.box(span(x + 0.9f, 2.8f, -1.35f, x + 1.1f, 3.3f, -1.2f), L::kMetal);
  }
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

Md2Model Cast::wardrobe() {
  Mesh m;
  m.box(span(-2.5f, 0, -1.2f, 2.5f, 8, 1.2f), L::kWood);
  for (float x : {-1.25f, 1.25f}) {
    m.box(span(x - 1.15f, 0.4f, -1.3f, x + 1.15f, 7.6f, -1.2f), L::kPaint);
    float h = x < 0 ? x + 0.9f : x - 0.9f;
    m.box(span(h - 0.1f, 3.6f, -1.45f, h + 0.1f, 4.4f, -1.3f), L::kMetal);
  }
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

Md2Model Cast::bathtub() {
  // A tub of boxes: bottom, two long sides and two ends, so it is hollow and closed.
  Mesh m;
  const float W = 2.2f, D = 4.5f, H = 3.2f, S = 0.3f;
  m.box(span(-W, 0, -D, W, 0.8f, D), L::kPaint);
  m.box(span(-W, 0.8f, -D, -W + S, H, D), L::kPaint);
  m.box(span(W - S, 0.8f, -D, W, H, D), L::kPaint);
  m.box(span(-W + S, 0.8f, -D, W - S, H, -D + S), L::kPaint);
  m.box(span(-W + S, 0.8f, D - S, W - S, H, D), L::kPaint);
  m.box(span(-0.2f, H - 0.1f, -D - 0.5f, 0.2f, H + 0.7f, -D), L::kMetal);
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

Md2Model Cast::toys() {
  // Blocks stacked off-centre and a ball beside them.
  Mesh m;
  m.box(span(-1.2f, 0, -1.2f, 0.4f, 1.6f, 0.4f), L::kFabric);
  m.box(span(-0.9f, 1.6f, -0.9f, 0.3f, 2.8f, 0.3f), L::kBlanket);
  m.box(span(-0.6f, 2.8f, -0.7f, 0.2f, 3.6f, 0.1f), L::kPaint);
  m.box(span(0.6f, 0, -0.2f, 1.8f, 1.2f, 1.0f), L::kBlanket);
  m.ellipsoid(ell({-0.6f, 0.9f, 2.0f}, {0.9f, 0.9f, 0.9f}), 12, 8, L::kFabric);
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

// ---- fittings and items ----

Md2Model Cast::door() {
  // Hinged at the origin; the leaf reaches along +x; ROTONCEY= swings it open.
  Mesh m;
  m.box(span(0, 0, -0.15f, 4.8f, 10.3f, 0.15f), L::kPaint);
  for (float y : {2.0f, 6.6f}) {
    m.box(span(0.6f, y, -0.2f, 4.2f, y + 2.8f, -0.15f), L::kPaint);
    m.box(span(0.6f, y, 0.15f, 4.2f, y + 2.8f, 0.2f), L::kPaint);
  }
  m.box(span(4.0f, 4.9f, -0.45f, 4.5f, 5.1f, 0.45f), L::kMetal);
  return still(m, 512, 512, "Data/Textures/furniture.jpg");
}

Md2Model Cast::window() {
  // Fits an opening 6 wide and 5 high; the origin is at the middle of its sill.
  Mesh m;
  const float W = 3, H = 5, D = 0.3f, F = 0.3f;
  m.box(span(-W, 0, -D, W, F, D), L::kFrame);
  m.box(span(-W, H - F, -D, W, H, D), L::kFrame);
  m.box(span(-W, F, -D, -W + F, H - F, D), L::kFrame);
  m.box(span(W - F, F, -D, W, H - F, D), L::kFrame);
  m.box(span(-0.12f, F, -0.1f, 0.12f, H - F, 0.1f), L::kFrame);
  m.box(span(-W + F, H / 2 - 0.1f, -0.1f, W - F, H / 2 + 0.1f, 0.1f), L::kFrame);
  m.box(span(-W + F, F, -0.03f, W - F, H - F, 0.03f), L::kGlass);
  return still(m, 128, 128, "Data/Textures/window.png");
}

Md2Model Cast::plant() {
  Mesh m;
  m.frustum(M4::S(1, 1.8f, 1), 0.8f, 1.1f, 10, L::kPot, L::kSoil, true, true);
  // Leaves: tall textured cards round the stem, each showing one leaf of the strip.
  for (int i = 0; i < 7; i++) {
    float a = i * 360.f / 7, tilt = 12 + 8 * (i % 3), h = 3.2f + 0.5f * (i % 2);
    Rect leaf = L::kLeaf;
    float lw = (leaf.u1 - leaf.u0) / 5;
    leaf.u0 += lw * (i % 5);
    leaf.u1 = leaf.u0 + lw;
    M4 xf = M4::T(0, 1.7f, 0) * M4::RY(a) * M4::RX(tilt);
    V3 p0 = xf.point({-0.8f, h, 0}), p1 = xf.point({0.8f, h, 0});
    V3 p2 = xf.point({0.8f, 0, 0}), p3 = xf.point({-0.8f, 0, 0});
    m.quad(p0, p1, p2, p3, leaf, xf.dir({0, 0, -1}));
  }
  return still(m, 256, 256, "Data/Textures/plant.png");
}

Md2Model Cast::egg() {
  Mesh m;
  m.ellipsoid(ell({0, 0.42f, 0}, {0.3f, 0.42f, 0.3f}), 10, 7, Rect{0, 0, 64, 64});
  return still(m, 64, 64, "Data/Textures/egg.jpg");
}

Md2Model Cast::plug() {
  // Faces -z; its prongs go into the wall behind it (+z).
  Mesh m;
  m.box(span(-0.4f, -0.5f, -0.5f, 0.4f, 0.5f, 0), L::kPlastic);
  m.box(span(-0.3f, -0.35f, -0.52f, 0.3f, 0.2f, -0.5f), L::kVent);
  m.ellipsoid(ell({0, 0.33f, -0.5f}, {0.1f, 0.1f, 0.06f}), 8, 4, L::kGlow);
  for (float x : {-0.18f, 0.18f})
    m.box(span(x - 0.05f, -0.05f, 0, x + 0.05f, 0.05f, 0.35f), L::kProng);
  return still(m, 128, 128, "Data/Textures/plug.jpg");
}

Md2Model Cast::bowl() {
  Mesh m;
  // A shell: the outside and, meeting it at the rim, the inside with its own bottom, so the
  // bowl seen from above shows its inner surface rather than nothing.
  m.frustum(M4::S(1, 0.6f, 1), 0.55f, 1.0f, 12, L::kCeramic, L::kCeramic, true, false);
  m.frustum(M4::T(0, 0.06f, 0) * M4::S(1, 0.54f, 1), 0.5f, 1.0f, 12, L::kCeramic, L::kCeramic, true,
            false, true);
  const V3 fruit[5] = {{-0.35f, 0.55f, -0.2f},
                       {0.35f, 0.55f, -0.15f},
                       {0, 0.55f, 0.35f},
                       {0.05f, 0.95f, 0.02f},
                       {-0.3f, 0.6f, 0.35f}};
  for (int i = 0; i < 5; i++)
    m.ellipsoid(ell(fruit[i], {0.3f, 0.28f, 0.3f}), 8, 5, i % 2 ? L::kApple : L::kOrange);
  return still(m, 128, 128, "Data/Textures/bowl.jpg");
}

Md2Model Cast::fan() {
  // A floor ventilator blowing upwards; it spins as a whole about y (ROT=), and its round
  // base looks the same at every angle, so only the blades are seen to turn.
  Mesh m;
  m.frustum(M4::S(1, 0.8f, 1), 1.7f, 1.5f, 16, L::kFanBody, L::kGrille, true, true);
  m.frustum(M4::T(0, 0.8f, 0) * M4::S(1, 0.5f, 1), 0.3f, 0.22f, 8, L::kFanBody, L::kFanBody, false,
            true);
  for (int i = 0; i < 4; i++) {
    M4 xf = M4::RY(i * 90.f) * M4::T(0.85f, 1.1f, 0) * M4::RX(22) * M4::S(1.3f, 0.05f, 0.5f);
    m.box(xf, L::kBlade);
  }
  return still(m, 128, 128, "Data/Textures/fan.jpg");
}

Md2Model Cast::lamp() {
  // A standing lamp whose origin is its bulb, the point it pulls insects towards.
  Mesh m;
  m.frustum(M4::T(0, -7.0f, 0) * M4::S(1, 0.25f, 1), 1.0f, 0.9f, 12, L::kLampMetal, L::kLampMetal,
            true, true);
  m.frustum(M4::T(0, -6.75f, 0) * M4::S(1, 6.1f, 1), 0.09f, 0.09f, 6, L::kLampMetal, L::kLampMetal,
            false, false);
  m.frustum(M4::T(0, -1.0f, 0) * M4::S(1, 1.9f, 1), 1.5f, 0.8f, 14, L::kShade, L::kShade, false,
            false);
  m.ellipsoid(ell({0, 0, 0}, {0.35f, 0.42f, 0.35f}), 8, 6, L::kBulb);
  return still(m, 128, 128, "Data/Textures/lamp.jpg");
}

// ---- menu backdrop ----

Md2Model Cast::backdrop() {
  // Seen from +z (the camera) at scale 0.05: 24 x 18 units from just below the origin up.
  Mesh m;
  m.quad({-12, 17.5f, 0}, {12, 17.5f, 0}, {12, -0.5f, 0}, {-12, -0.5f, 0}, Rect{0, 0, 512, 384},
         {0, 0, 1});
  return still(m, 512, 384, "Data/Textures/bg.jpg");
}
