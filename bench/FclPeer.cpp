// FclPeer: FCL's OBB/RSS trees (BVHModel<OBBRSS>) for box pairs and mesh pairs
// under the same precomputed random poses.
#include <benchmark/benchmark.h>
#include <fcl/fcl.h>

#include <memory>

#include "KitRunner.h"

namespace {

using Model = fcl::BVHModel<fcl::OBBRSSd>;

// Measures FCL on pairs of boxes and pairs of blobs, with the kit's hit count alongside. fclModel
// turns a mesh into a double-precision tree, where the triangles must be added between beginModel
// and endModel, which builds the tree. FclPair joins that model with poses converted in advance,
// so neither step falls inside the timed loop of pairBench.
std::shared_ptr<Model> fclModel(const BenchMesh& m) {
  std::vector<fcl::Vector3d> points;
  for (size_t i = 0; i < m.vertices.size(); i += 3)
    points.emplace_back(m.vertices[i], m.vertices[i + 1], m.vertices[i + 2]);
  std::vector<fcl::Triangle> tris;
  for (size_t i = 0; i < m.indices.size(); i += 3)
    tris.emplace_back(m.indices[i], m.indices[i + 1], m.indices[i + 2]);
  auto model = std::make_shared<Model>();
  model->beginModel();
  model->addSubModel(points, tris);
  model->endModel();
  return model;
}

fcl::Transform3d toFcl(const Pose& p) {
  fcl::Transform3d t = fcl::Transform3d::Identity();
  fcl::Matrix3d r;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r(row, col) = p.m[col * 4 + row];
  t.linear() = r;
  t.translation() = fcl::Vector3d(p.m[12], p.m[13], p.m[14]);
  return t;
}

struct FclPair {
  std::shared_ptr<Model> model;
  std::vector<std::pair<fcl::Transform3d, fcl::Transform3d>> poses;
  FclPair(const BenchMesh& m, const std::vector<std::pair<Pose, Pose>>& p) : model(fclModel(m)) {
    for (const auto& q : p) poses.emplace_back(toFcl(q.first), toFcl(q.second));
  }
  bool hit(size_t i) const {
    fcl::CollisionRequestd request;
    fcl::CollisionResultd result;
    // One model serves as both objects because FCL takes the poses as arguments. The result is new
    // for each query, as contacts from an earlier pair would otherwise still count; the default
    // request asks for one contact at most.
    fcl::collide(model.get(), poses[i].first, model.get(), poses[i].second, request, result);
    return result.isCollision();
  }
};

void pairBench(benchmark::State& state, const FclPair& pair, int kitHits) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pair.hit(i));
    if (++i == pair.poses.size()) i = 0;
  }
  int hits = 0;
  for (size_t k = 0; k < pair.poses.size(); ++k) hits += pair.hit(k);
  state.counters["hits"] = hits;
  state.counters["kit_hits"] = kitHits;
}

void BM_FCL_BoxPair(benchmark::State& state) {
  // Static, so the tree and poses survive when the library calls this function again with another
  // iteration count.
  static FclPair pair(benchScenes().box, benchScenes().boxPairs);
  pairBench(state, pair, kitBoxPairHits());
}

void BM_FCL_MeshPair(benchmark::State& state) {
  static FclPair pair(benchScenes().blob, benchScenes().blobPairs);
  pairBench(state, pair, kitBlobPairHits());
}

BENCHMARK(BM_FCL_BoxPair);
BENCHMARK(BM_FCL_MeshPair);

}  // namespace
