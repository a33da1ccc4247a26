// RayRatioBench: our kit's rays against Embree's on the same room and the same
// queries, timed in alternating blocks of one run, so that the ratio of the two
// holds on a machine others are using too.
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <chrono>
#include <memory>

#include "EmbreeRoom.h"
#include "KitRunner.h"

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Rooms {
  std::unique_ptr<CollisionModel3D> kit;
  RTCScene scene;
  Rooms() : kit(kitModel(benchScenes().room)), scene(embreeRoom().scene) {
    kit->setTransform(kIdentity);
  }
};

Rooms& rooms() {
  static Rooms r;
  return r;
}

bool embreeRay(const RayQuery& q, bool closest) {
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  RTCRayHit rh;
  RTCRay& r = rh.ray;
  r.org_x = q.origin[0], r.org_y = q.origin[1], r.org_z = q.origin[2];
  r.dir_x = q.direction[0], r.dir_y = q.direction[1], r.dir_z = q.direction[2];
  r.tnear = 0, r.tfar = q.length, r.time = 0, r.mask = 0xFFFFFFFFu, r.id = 0, r.flags = 0;
  if (!closest) {
    rtcOccluded1(rooms().scene, &ctx, &r);
    return r.tfar < 0;
  }
  rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(rooms().scene, &ctx, &rh);
  return rh.hit.geomID != RTC_INVALID_GEOMETRY_ID;
}

// range(0): 0 any hit, 1 nearest hit. Each iteration runs one block of queries
// through each library; the counters give the kit's time over Embree's.
void BM_RayKitVsEmbree(benchmark::State& state) {
  const bool closest = state.range(0) == 1;
  const auto& qs = benchScenes().rays;
  CollisionModel3D& kit = *rooms().kit;
  const size_t kBlock = 256;
  size_t next = 0;
  double kitSeconds = 0, embreeSeconds = 0;
  int kitHits = 0, embreeHits = 0;
  for (auto _ : state) {
    size_t from = next;
    auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0, k = from; i < kBlock; ++i, k = k + 1 == qs.size() ? 0 : k + 1)
      kitHits += kit.rayCollision(qs[k].origin, qs[k].direction, closest, 0, qs[k].length);
    auto t1 = std::chrono::steady_clock::now();
    for (size_t i = 0, k = from; i < kBlock; ++i, k = k + 1 == qs.size() ? 0 : k + 1)
      embreeHits += embreeRay(qs[k], closest);
    auto t2 = std::chrono::steady_clock::now();
    next = (from + kBlock) % qs.size();
    kitSeconds += std::chrono::duration<double>(t1 - t0).count();
    embreeSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double rays = static_cast<double>(state.iterations()) * kBlock;
  state.SetLabel(closest ? "nearest hit" : "any hit");
  state.counters["kit_ns"] = 1e9 * kitSeconds / rays;
  state.counters["embree_ns"] = 1e9 * embreeSeconds / rays;
  state.counters["ratio_kit_vs_embree"] = kitSeconds / embreeSeconds;
  // Both saw the same rays: the same answers, or the ratio compares different work.
  state.counters["answers_differ"] = kitHits != embreeHits;
}

BENCHMARK(BM_RayKitVsEmbree)->Arg(0)->Arg(1);

}  // namespace
