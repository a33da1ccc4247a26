// BenchScenes: building the benchmark's room, boxes, bumpy meshes and query
// arrays. Half of the spheres and rays start near a surface, where the trees
// have to work hardest, the other half anywhere in the room.
#include "BenchScenes.h"

#include <cmath>
#include <map>
#include <random>

namespace {

// Builds one BenchScenes value from procedural geometry and random queries. addPatch and addBlob
// append vertices and indices to a mesh, offsetting new indices by the vertices already there, so
// several shapes can share one BenchMesh. build fills the room first, because surfacePoint then
// samples its finished triangles for half of the spheres and rays. A single generator runs through
// all of it, so adding, removing or reordering a draw changes everything generated afterwards.
// benchScenes keeps the result for the rest of the run.
struct P {
  float x, y, z;
};

P sub(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P crossP(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Divides by the length without a test, so the input must not be the zero vector.
P unitP(P a) {
  float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return {a.x / l, a.y / l, a.z / l};
}

uint32_t addVertex(BenchMesh& m, P p) {
  m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z});
  return static_cast<uint32_t>(m.vertices.size() / 3 - 1);
}

// A rectangle from corner o along edges u and v, cut into nu x nv quads.
void addPatch(BenchMesh& m, P o, P u, P v, int nu, int nv) {
  // Taken before any vertex is added, so the new indices start after the shapes already in the
  // mesh.
  uint32_t base = static_cast<uint32_t>(m.vertices.size() / 3);
  for (int i = 0; i <= nu; ++i)
    for (int j = 0; j <= nv; ++j) {
      float a = float(i) / nu, b = float(j) / nv;
      addVertex(m, {o.x + a * u.x + b * v.x, o.y + a * u.y + b * v.y, o.z + a * u.z + b * v.z});
    }
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      // Vertices lie in rows of nv + 1, so the next step along u is nv + 1 further on. With base 0
      // and nu = nv = 1 the corners are v00 = 0, v01 = 1, v10 = 2, v11 = 3, giving triangles 0 2 3
      // and 0 3 1, both with their normal along u x v.
      uint32_t v00 = base + i * (nv + 1) + j, v10 = v00 + nv + 1, v01 = v00 + 1, v11 = v10 + 1;
      m.indices.insert(m.indices.end(), {v00, v10, v11, v00, v11, v01});
    }
}

// Each face is its own patch, so vertices on the box's edges are repeated rather than shared. The
// result has 12 * n * n triangles: 108 for n = 3 and 12 for n = 1.
void addBox(BenchMesh& m, P lo, P hi, int n) {
  P d = sub(hi, lo);
  addPatch(m, lo, {d.x, 0, 0}, {0, d.y, 0}, n, n);
  addPatch(m, {lo.x, lo.y, hi.z}, {0, d.y, 0}, {d.x, 0, 0}, n, n);
  addPatch(m, lo, {0, 0, d.z}, {d.x, 0, 0}, n, n);
  addPatch(m, {lo.x, hi.y, lo.z}, {d.x, 0, 0}, {0, 0, d.z}, n, n);
  addPatch(m, lo, {0, d.y, 0}, {0, 0, d.z}, n, n);
  addPatch(m, {hi.x, lo.y, lo.z}, {0, 0, d.z}, {0, d.y, 0}, n, n);
}

// A subdivided icosahedron of radius r at c, with bumps of height `bump`.
void addBlob(BenchMesh& m, P c, float r, int levels, float bump, std::mt19937& rng) {
  const float t = (1 + std::sqrt(5.0f)) / 2;
  std::vector<P> pts = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<uint32_t> tris = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  for (P& p : pts) p = unitP(p);
  for (int l = 0; l < levels; ++l) {
    // Remembers the midpoint made for each edge during this level. Two triangles meeting at an
    // edge must get the same vertex, otherwise the separate random bumps below would tear the
    // surface open.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
    auto middle = [&](uint32_t a, uint32_t b) {
      // The smaller index goes first because neighbouring triangles walk their common edge in
      // opposite directions.
      auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      P p = unitP({pts[a].x + pts[b].x, pts[a].y + pts[b].y, pts[a].z + pts[b].z});
      pts.push_back(p);
      return mid[key] = static_cast<uint32_t>(pts.size() - 1);
    };
    std::vector<uint32_t> next;
    for (size_t i = 0; i < tris.size(); i += 3) {
      uint32_t a = tris[i], b = tris[i + 1], d = tris[i + 2];
      uint32_t ab = middle(a, b), bd = middle(b, d), da = middle(d, a);
      // Three corner triangles and the middle one, all keeping the parent's winding. Each level
      // multiplies the count by four, so the 20 starting triangles become 320 after two levels and
      // 1,280 after three.
      next.insert(next.end(), {a, ab, da, b, bd, ab, d, da, bd, ab, bd, da});
    }
    tris = next;
  }
  std::uniform_real_distribution<float> u(1 - bump, 1 + bump);
  uint32_t base = static_cast<uint32_t>(m.vertices.size() / 3);
  for (P p : pts) {
    // One factor per shared vertex, so the blob stays closed. With r = 1.5 and bump = 0.05 the
    // vertices lie between 1.425 and 1.575 from c.
    float k = r * u(rng);
    addVertex(m, {c.x + p.x * k, c.y + p.y * k, c.z + p.z * k});
  }
  for (uint32_t i : tris) m.indices.push_back(base + i);
}

Pose randomPose(std::mt19937& rng, float spread) {
  std::normal_distribution<float> g(0, 1);
  std::uniform_real_distribution<float> s(-spread, spread);
  // Four normal draws scaled to unit length make a quaternion whose rotation is uniformly
  // distributed, which uniform draws would not give.
  float w = g(rng), x = g(rng), y = g(rng), z = g(rng);
  float n = std::sqrt(w * w + x * x + y * y + z * z);
  w /= n, x /= n, y /= n, z /= n;
  Pose p = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0,
             2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0,
             2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0, s(rng), s(rng),
             s(rng), 1}};
  return p;
}

// A point on a random triangle of the mesh and that triangle's unit normal.
void surfacePoint(const BenchMesh& m, std::mt19937& rng, P& point, P& normal) {
  // Triangles are picked with equal chance whatever their area, so finely cut shapes such as the
  // blobs attract more queries than their surface alone would. The mesh must hold at least one
  // triangle.
  std::uniform_int_distribution<int> pick(0, m.triangleCount() - 1);
  std::uniform_real_distribution<float> u(0, 1);
  int t = pick(rng);
  const float *a = m.corner(t, 0), *b = m.corner(t, 1), *c = m.corner(t, 2);
  float s = u(rng), r = u(rng);
  // Folds the half of the unit square beyond the diagonal back into the triangle: s = 0.8, r = 0.7
  // becomes 0.2, 0.3.
  if (s + r > 1) s = 1 - s, r = 1 - r;
  point = {a[0] + s * (b[0] - a[0]) + r * (c[0] - a[0]),
           a[1] + s * (b[1] - a[1]) + r * (c[1] - a[1]),
           a[2] + s * (b[2] - a[2]) + r * (c[2] - a[2])};
  normal = unitP(crossP(sub({b[0], b[1], b[2]}, {a[0], a[1], a[2]}),
                        sub({c[0], c[1], c[2]}, {a[0], a[1], a[2]})));
}

BenchScenes build() {
  BenchScenes s;
  std::mt19937 rng(2024);
  // The room: 30 x 30 floor, 10 high walls, furniture boxes and two bumpy ornaments.
  addPatch(s.room, {-15, 0, -15}, {0, 0, 30}, {30, 0, 0}, 20, 20);
  addPatch(s.room, {-15, 0, -15}, {30, 0, 0}, {0, 10, 0}, 20, 8);
  addPatch(s.room, {15, 0, 15}, {-30, 0, 0}, {0, 10, 0}, 20, 8);
  addPatch(s.room, {-15, 0, 15}, {0, 0, -30}, {0, 10, 0}, 20, 8);
  addPatch(s.room, {15, 0, -15}, {0, 0, 30}, {0, 10, 0}, 20, 8);
  // The low corner is at most 10 and a side at most 4, so a box ends by 14, short of the wall at
  // 15.
  std::uniform_real_distribution<float> where(-12, 10), size(1, 4);
  for (int i = 0; i < 10; ++i) {
    float x = where(rng), z = where(rng);
    addBox(s.room, {x, 0, z}, {x + size(rng), size(rng), z + size(rng)}, 3);
  }
  addBlob(s.room, {5, 3, -6}, 1.5f, 3, 0.05f, rng);
  addBlob(s.room, {-6, 2, 7}, 1.2f, 2, 0.05f, rng);

  std::uniform_real_distribution<float> inX(-15, 15), inY(0, 10), off(-0.25f, 0.25f),
      lift(0.05f, 0.5f), shortLen(0.15f, 1.0f), longLen(0.5f, 2.0f);
  std::normal_distribution<float> g(0, 1);
  auto randomDir = [&]() { return unitP({g(rng), g(rng), g(rng)}); };
  const int queries = 20000;
  for (int i = 0; i < queries; ++i) {
    P c, n;
    if (i % 2) {
      surfacePoint(s.room, rng, c, n);
      // The centre ends up |h| from a surface point, so with the radius of 0.14 a smaller |h| is
      // sure to touch, while a larger one, up to 0.25, may miss.
      float h = off(rng);
      c = {c.x + n.x * h, c.y + n.y * h, c.z + n.z * h};
    } else {
      c = {inX(rng), inY(rng), inX(rng)};
    }
    s.spheres.push_back({{c.x, c.y, c.z}, 0.14f});
  }
  for (int i = 0; i < queries; ++i) {
    P o, n;
    float len;
    if (i % 2) {
      surfacePoint(s.room, rng, o, n);
      float h = lift(rng);
      o = {o.x + n.x * h, o.y + n.y * h, o.z + n.z * h};
      len = shortLen(rng);
    } else {
      o = {inX(rng), inY(rng), inX(rng)};
      len = longLen(rng);
    }
    P d = randomDir();
    s.rays.push_back({{o.x, o.y, o.z}, {d.x, d.y, d.z}, len});
  }
  addBox(s.box, {-1, -0.5f, -0.75f}, {1, 0.5f, 0.75f}, 1);
  for (int i = 0; i < 5000; ++i)
    s.boxPairs.push_back({randomPose(rng, 1.2f), randomPose(rng, 1.2f)});
  addBlob(s.blob, {0, 0, 0}, 1, 3, 0.08f, rng);
  for (int i = 0; i < 1000; ++i)
    s.blobPairs.push_back({randomPose(rng, 1.1f), randomPose(rng, 1.1f)});
  return s;
}

}  // namespace

const BenchScenes& benchScenes() {
  // Built once on the first call, so later callers can keep references into the arrays.
  static const BenchScenes scenes = build();
  return scenes;
}
