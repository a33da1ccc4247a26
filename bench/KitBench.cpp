// KitBench: our collision kit on the shared scenes (spheres and short rays in a
// room, box pairs and mesh pairs under random poses). The peers' benchmarks live
// in their own files and are built only when the library is installed.
#include <benchmark/benchmark.h>

#include "KitRunner.h"

namespace {

// Times the kit on the shared scenes and supplies the reference hit counts that the peers print.
// Models are built by kitModel on first use and kept in function statics, which the timed loops
// and the counting functions share. The room stays at the identity, so its queries need no
// conversion, while pair queries move both models before each test. The benchmarks here and in the
// peers register themselves before main starts, and the single main at the end runs them all.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

CollisionModel3D& room() {
  static std::unique_ptr<CollisionModel3D> m = kitModel(benchScenes().room);
  return *m;
}

bool sphereHit(const SphereQuery& q) { return room().sphereCollision(q.centre, q.radius); }

bool rayHit(const RayQuery& q, bool closest) {
  return room().rayCollision(q.origin, q.direction, closest, 0, q.length);
}

// Sets both transforms on every call, so no result depends on the pose left by an earlier query.
// That also lets the timed loop and the counting functions use the same models, and it makes
// placing the models part of the measured time.
bool pairHit(CollisionModel3D& a, CollisionModel3D& b, const std::pair<Pose, Pose>& p) {
  a.setTransform(p.first.m);
  b.setTransform(p.second.m);
  return a.collision(&b, -1, 0, nullptr);
}

// Two separate models of one mesh, because the pose is stored in the model: with a single one, the
// second setTransform would overwrite the first.
struct PairModels {
  std::unique_ptr<CollisionModel3D> a, b;
  explicit PairModels(const BenchMesh& m) : a(kitModel(m)), b(kitModel(m)) {}
};

PairModels& boxes() {
  static PairModels p(benchScenes().box);
  return p;
}

PairModels& blobs() {
  static PairModels p(benchScenes().blob);
  return p;
}

void BM_Kit_Sphere(benchmark::State& state) {
  const auto& qs = benchScenes().spheres;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sphereHit(qs[i]));
    if (++i == qs.size()) i = 0;
  }
  state.counters["hits"] = kitSphereHits();
}

void rayBench(benchmark::State& state, bool closest) {
  const auto& qs = benchScenes().rays;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rayHit(qs[i], closest));
    if (++i == qs.size()) i = 0;
  }
  state.counters["hits"] = kitRayHits();
}

void BM_Kit_RayAny(benchmark::State& state) { rayBench(state, false); }
void BM_Kit_RayFirst(benchmark::State& state) { rayBench(state, true); }

void pairBench(benchmark::State& state, PairModels& models,
               const std::vector<std::pair<Pose, Pose>>& poses, int hits) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pairHit(*models.a, *models.b, poses[i]));
    if (++i == poses.size()) i = 0;
  }
  // The caller worked this count out before the timed loop began, so it adds nothing to the
  // measurement.
  state.counters["hits"] = hits;
}

void BM_Kit_BoxPair(benchmark::State& state) {
  pairBench(state, boxes(), benchScenes().boxPairs, kitBoxPairHits());
}

void BM_Kit_MeshPair(benchmark::State& state) {
  pairBench(state, blobs(), benchScenes().blobPairs, kitBlobPairHits());
}

BENCHMARK(BM_Kit_Sphere);
BENCHMARK(BM_Kit_RayAny);
BENCHMARK(BM_Kit_RayFirst);
BENCHMARK(BM_Kit_BoxPair);
BENCHMARK(BM_Kit_MeshPair);

}  // namespace

// The triangle count is announced first, then the triangles are added, and finalize comes before
// the model is placed or queried. The caller owns the result.
std::unique_ptr<CollisionModel3D> kitModel(const BenchMesh& mesh) {
  std::unique_ptr<CollisionModel3D> m(newCollisionModel3D(false));
  m->setTriangleNumber(mesh.triangleCount());
  for (int t = 0; t < mesh.triangleCount(); ++t)
    m->addTriangle(mesh.corner(t, 0), mesh.corner(t, 1), mesh.corner(t, 2));
  m->finalize();
  m->setTransform(kIdentity);
  return m;
}

int kitSphereHits() {
  int n = 0;
  for (const SphereQuery& q : benchScenes().spheres) n += sphereHit(q);
  return n;
}

int kitRayHits() {
  int n = 0;
  for (const RayQuery& q : benchScenes().rays) n += rayHit(q, false);
  // Uses any-hit mode; the count stands beside both the any-hit and the nearest-hit benchmarks.
  return n;
}

int kitBoxPairHits() {
  int n = 0;
  for (const auto& p : benchScenes().boxPairs) n += pairHit(*boxes().a, *boxes().b, p);
  return n;
}

int kitBlobPairHits() {
  int n = 0;
  for (const auto& p : benchScenes().blobPairs) n += pairHit(*blobs().a, *blobs().b, p);
  return n;
}

BENCHMARK_MAIN();
