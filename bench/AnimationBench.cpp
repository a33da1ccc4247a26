// AnimationBench: the shared-array blend of the shipped creatures against a plain
// memory copy of the same arrays and a plain blend of ready-made contiguous rows,
// timed in alternating blocks of one run so that the ratios survive a busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/MD2Loader.h"

namespace {

const char* const kModels[] = {"Data/Models/Human/human.md2", "Data/Models/Human/woman.md2",
                               "Data/Models/Insect/insect.md2"};

// Read from the built game folder without writing anything beside it.
bool loadShipped(MD2Loader& m, const std::string& path) {
  std::ifstream in(std::string(ZT_GAME_DIR) + "/" + path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  return !bytes.empty() && m.loadFromMemory(bytes.data(), bytes.size());
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// range(0): the model. Each iteration blends a block of draws (frames and weights
// change every draw, as for a walking creature), copies the blended arrays as many
// times, and blends the same amount from contiguous rows.
void BM_AnimateVsCopy(benchmark::State& state) {
  MD2Loader m;
  const std::string path = kModels[state.range(0)];
  if (!loadShipped(m, path)) {
    state.SkipWithError(("cannot read " + path).c_str());
    return;
  }
  SOPerformance& p = m.performance;
  const int frames = m.frameCount();
  const size_t floats = 3 * static_cast<size_t>(p.uniqueCount);
  // The plain references work on arrays of exactly the blended size, made in advance.
  std::vector<float> rows(2 * 2 * floats), copyFrom(2 * floats), copyTo(2 * floats);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<float>(i % 97) * 0.5f;
  std::copy(rows.begin(), rows.begin() + copyFrom.size(), copyFrom.begin());
  const int kBlock = 64;
  double animate = 0, copy = 0, plain = 0;
  int draw = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlock; ++i, ++draw) {
      int f = (draw / 4) % frames;  // a frame step every few draws, as in play
      p.animate(f, (f + 1) % frames, 0.1 + 0.8 * ((draw * 7) % 10) / 10.0);
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlock; ++i) {
      std::memcpy(copyTo.data(), copyFrom.data(), floats * sizeof(float));
      std::memcpy(copyTo.data() + floats, copyFrom.data() + floats, floats * sizeof(float));
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlock; ++i) {
      const float b = 0.1f + 0.01f * static_cast<float>(i), a = 1.0f - b;
      const float* c = rows.data();
      const float* n = rows.data() + 2 * floats;
      float* out = copyTo.data();
      for (size_t k = 0; k < 2 * floats; ++k) out[k] = n[k] * b + c[k] * a;
      benchmark::ClobberMemory();
    }
    auto t3 = std::chrono::steady_clock::now();
    animate += seconds(t0, t1);
    copy += seconds(t1, t2);
    plain += seconds(t2, t3);
  }
  benchmark::DoNotOptimize(p.vertexArray.data());
  const double draws = static_cast<double>(state.iterations()) * kBlock;
  state.SetLabel(path.substr(path.rfind('/') + 1));
  state.counters["unique_vertices"] = p.uniqueCount;
  state.counters["animate_ns_per_vertex"] = 1e9 * animate / draws / p.uniqueCount;
  state.counters["ratio_animate_vs_memcpy"] = animate / copy;
  state.counters["ratio_animate_vs_plain_blend"] = animate / plain;
}

}  // namespace

BENCHMARK(BM_AnimateVsCopy)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
