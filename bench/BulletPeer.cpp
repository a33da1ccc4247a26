// BulletPeer: Bullet's quantised AABB tree (btBvhTriangleMeshShape) on the same
// room and query arrays: spheres gather the triangles in their box and test
// them exactly; rays use the tree's own segment walk.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>

#include "KitRunner.h"

namespace {

// Runs the shared room queries through Bullet and reports its hit count beside the kit's.
// BulletRoom holds the mesh wrapper and tree, built on first use by room(). sphereHit and rayHit
// each create a fresh callback, let the tree feed it candidate triangles, and read its hit flag
// afterwards. The benchmark functions cycle through the queries while timed, then go over the
// whole array once more, untimed, to count hits.
struct BulletRoom {
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::vector<int> indices;
  BulletRoom() {
    const BenchMesh& m = benchScenes().room;
    // Must be filled before the wrapper is made and not resized later: btTriangleIndexVertexArray
    // keeps pointers to the index and vertex data instead of copying them.
    indices.assign(m.indices.begin(), m.indices.end());
    array.reset(new btTriangleIndexVertexArray(
        m.triangleCount(), indices.data(), 3 * sizeof(int), static_cast<int>(m.vertices.size() / 3),
        const_cast<float*>(m.vertices.data()), 3 * sizeof(float)));
    // The shape refers to the wrapper, which therefore has to live as long as the shape. The two
    // flags ask for quantised boxes and for the tree to be built now.
    shape.reset(new btBvhTriangleMeshShape(array.get(), true, true));
  }
};

BulletRoom& room() {
  static BulletRoom r;
  return r;
}

// Squared distance from p to the triangle (closest point by feature regions).
btScalar distance2(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return ap.length2();
  btVector3 bp = p - b;
  btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return bp.length2();
  btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return (p - (a + ab * (d1 / (d1 - d3)))).length2();
  btVector3 cp = p - c;
  btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return cp.length2();
  btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return (p - (a + ac * (d2 / (d2 - d6)))).length2();
  btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return (p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).length2();
  btScalar den = 1 / (va + vb + vc);
  return (p - (a + ab * (vb * den) + ac * (vc * den))).length2();
}

struct SphereCallback : btTriangleCallback {
  btVector3 centre;
  btScalar radius2 = 0;
  bool hit = false;
  void processTriangle(btVector3* t, int, int) override {
    // The callback returns nothing, so it cannot stop the walk; once a hit is known it only skips
    // the distance test. Exact touching counts as a hit.
    if (!hit && distance2(centre, t[0], t[1], t[2]) <= radius2) hit = true;
  }
};

bool sphereHit(const SphereQuery& q) {
  SphereCallback cb;
  cb.centre = btVector3(q.centre[0], q.centre[1], q.centre[2]);
  cb.radius2 = q.radius * q.radius;
  btVector3 r(q.radius, q.radius, q.radius);
  room().shape->processAllTriangles(&cb, cb.centre - r, cb.centre + r);
  return cb.hit;
}

struct RayCallback : btTriangleRaycastCallback {
  bool closest;
  bool hit = false;
  RayCallback(const btVector3& from, const btVector3& to, bool closest_)
      : btTriangleRaycastCallback(from, to), closest(closest_) {}
  btScalar reportHit(const btVector3&, btScalar fraction, int, int) override {
    hit = true;
    // The base class takes the returned value as its new limit and ignores triangles beyond it, so
    // returning the fraction narrows the search to nearer hits.
    return closest ? fraction : 0;  // a fraction of 0 ends the search for any hit
  }
};

bool rayHit(const RayQuery& q, bool closest) {
  btVector3 from(q.origin[0], q.origin[1], q.origin[2]);
  // The direction has unit length, so fraction 1 lies exactly q.length from the origin.
  btVector3 to = from + btVector3(q.direction[0], q.direction[1], q.direction[2]) * q.length;
  RayCallback cb(from, to, closest);
  room().shape->performRaycast(&cb, from, to);
  return cb.hit;
}

void BM_Bullet_Sphere(benchmark::State& state) {
  const auto& qs = benchScenes().spheres;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sphereHit(qs[i]));
    if (++i == qs.size()) i = 0;
  }
  int hits = 0;
  for (const auto& q : qs) hits += sphereHit(q);
  state.counters["hits"] = hits;
  state.counters["kit_hits"] = kitSphereHits();
}

void rayBench(benchmark::State& state, bool closest) {
  const auto& qs = benchScenes().rays;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rayHit(qs[i], closest));
    if (++i == qs.size()) i = 0;
  }
  int hits = 0;
  for (const auto& q : qs) hits += rayHit(q, closest);
  state.counters["hits"] = hits;
  // The kit's count comes from any-hit queries and serves both modes, since asking for the nearest
  // hit does not change whether there is one.
  state.counters["kit_hits"] = kitRayHits();
}

void BM_Bullet_RayAny(benchmark::State& state) { rayBench(state, false); }
void BM_Bullet_RayFirst(benchmark::State& state) { rayBench(state, true); }

BENCHMARK(BM_Bullet_Sphere);
BENCHMARK(BM_Bullet_RayAny);
BENCHMARK(BM_Bullet_RayFirst);

}  // namespace
