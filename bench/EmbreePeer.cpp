// EmbreePeer: Embree 3 on one thread as the upper bound for rays: the same room
// and the same short rays, occlusion (any hit) and nearest-hit queries.
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <limits>

#include "EmbreeRoom.h"
#include "KitRunner.h"

namespace {

EmbreeRoom& room() { return embreeRoom(); }

RTCRay makeRay(const RayQuery& q) {
  RTCRay r;
  r.org_x = q.origin[0], r.org_y = q.origin[1], r.org_z = q.origin[2];
  r.dir_x = q.direction[0], r.dir_y = q.direction[1], r.dir_z = q.direction[2];
  r.tnear = 0;
  // In units of the direction's length, which is 1, so this is a plain distance.
  r.tfar = q.length;
  r.time = 0;
  r.mask = 0xFFFFFFFFu;
  r.id = 0;
  r.flags = 0;
  return r;
}

bool anyHit(const RayQuery& q) {
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  RTCRay r = makeRay(q);
  rtcOccluded1(room().scene, &ctx, &r);
  return r.tfar < 0;  // an occluded ray gets tfar = -inf
}

bool firstHit(const RayQuery& q) {
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  RTCRayHit rh;
  rh.ray = makeRay(q);
  // Embree leaves this field alone on a miss, so it must be set to invalid beforehand for the test
  // below to mean anything.
  rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(room().scene, &ctx, &rh);
  return rh.hit.geomID != RTC_INVALID_GEOMETRY_ID;
}

// The query is a template argument, so the compiler sees a direct call in the timed loop rather
// than one through a pointer.
template <bool (*Hit)(const RayQuery&)>
void rayBench(benchmark::State& state) {
  const auto& qs = benchScenes().rays;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Hit(qs[i]));
    if (++i == qs.size()) i = 0;
  }
  int hits = 0;
  for (const auto& q : qs) hits += Hit(q);
  state.counters["hits"] = hits;
  state.counters["kit_hits"] = kitRayHits();
}

void BM_Embree_RayAny(benchmark::State& state) { rayBench<anyHit>(state); }
void BM_Embree_RayFirst(benchmark::State& state) { rayBench<firstHit>(state); }

BENCHMARK(BM_Embree_RayAny);
BENCHMARK(BM_Embree_RayFirst);

}  // namespace
