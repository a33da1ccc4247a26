// CollisionPassBench: the level's per-frame collision pass, and its load, on the
// Tiled Hall and on levels made by repeating the hall's furniture and humans 4, 16
// and 64 times side by side (one room and floor, the player in the first copy).
// The insect circles the first copy's middle at flying speed while the pass runs.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DisplayGuard.h"
#include "GameDriver.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "game/CollisionDetection.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"

namespace {

const char* const kHall = "Data/Level/level3.txt";
// Copies stand this far apart, a room's width, in a square of copies.
const float kSpacing = 32.0f;

// The hall's map with its furniture and humans repeated `fold` times: the blocks that
// are neither the room's shell nor the player get shifted copies.
std::string foldedMap(const std::string& text, int fold) {
  std::vector<std::string> blocks;
  std::istringstream in(text);
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == "START") inside = true, block.clear();
    if (inside) block += line + "\n";
    if (line == "END" && inside) inside = false, blocks.push_back(block);
  }
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(fold))));
  std::ostringstream out;
  for (const std::string& b : blocks) out << b << "\n";
  for (int copy = 1; copy < fold; ++copy) {
    float dx = kSpacing * static_cast<float>(copy % side);
    float dz = kSpacing * static_cast<float>(copy / side);
    for (const std::string& b : blocks) {
      if (b.find("/Room/") != std::string::npos || b.find("ISPLAYER") != std::string::npos)
        continue;
      std::istringstream lines(b);
      while (std::getline(lines, line)) {
        float x, y, z;
        if (line.rfind("POSITION=", 0) == 0 &&
            std::sscanf(line.c_str(), "POSITION=%f,%f,%f", &x, &y, &z) == 3)
          out << "POSITION=" << x + dx << "," << y << "," << z + dz << "\n";
        else
          out << line << "\n";
      }
      out << "\n";
    }
  }
  return out.str();
}

// Peak and current resident memory of the process in MB (Linux /proc).
double statusMb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  return 0;
}

// Lets the peak count from now on.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A folded level loaded and set up for collisions as the level start does it.
struct FoldedLevel {
  ScratchDir dir;
  Camera cam;
  std::unique_ptr<GameMenu> game;
  SceneObject* player = nullptr;
  double loadMs = 0, peakMb = 0, addedMb = 0;

  explicit FoldedLevel(int fold) {
    copyGameData();
    std::ifstream hall(kHall);
    std::stringstream text;
    text << hall.rdbuf();
    const std::string path = "Data/Level/folded.txt";
    std::ofstream(path) << foldedMap(text.str(), fold);
    double before = statusMb("VmRSS:");
    resetPeak();
    auto t0 = std::chrono::steady_clock::now();
    game = std::make_unique<GameMenu>();
    game->camera = &cam;
    LevelLoader& loader = *game->levelLoader;
    loader.init(&cam);
    loader.load_map(path, 0);
    for (obj2load& r : loader.levelObjects) loader.load(&r);
    if (!loader.players.empty()) {
      player = loader.players[0];
      cam.setPosition(player->position);
    }
    game->initCD();
    loadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    peakMb = statusMb("VmHWM:");
    addedMb = peakMb - before;
  }
  ~FoldedLevel() { game->GMGC(); }

  size_t objects() const { return game->levelLoader->allObjects.size(); }
};

// range(0): copies of the hall's furniture and humans.
void BM_CollisionPass(benchmark::State& state) {
  FoldedLevel level(static_cast<int>(state.range(0)));
  if (!level.player) {
    state.SkipWithError("the level has no player");
    return;
  }
  CollisionDetection& cd = level.game->collision;
  SceneObject* p = level.player;
  const D3Vector centre(0, 4, 0);
  double angle = 0, seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    // The controls move the insect about 0.1 a frame; the draw then stores the position.
    angle += 0.01;
    D3Vector to(centre.x + 10.0f * static_cast<float>(std::cos(angle)), centre.y,
                centre.z + 10.0f * static_cast<float>(std::sin(angle)));
    p->setPosition(to, false);
    level.cam.setPosition(to);
    level.game->doCD();
    p->lastPosition = p->position;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["pass_us"] = 1e6 * seconds / passes;
  // Flat across the folds when the pass grows linearly with the objects.
  state.counters["ns_per_object"] = 1e9 * seconds / passes / static_cast<double>(level.objects());
  state.counters["objects"] = static_cast<double>(level.objects());
  state.counters["world_models"] = static_cast<double>(cd.worldModels.size());
  state.counters["moving"] = static_cast<double>(cd.dynamicObjects.size());
}

// range(0): copies. One load per run: the figures are its time and memory.
void BM_LoadLevel(benchmark::State& state) {
  double ms = 0, peak = 0, added = 0, objects = 0, frameModels = 0;
  for (auto _ : state) {
    FoldedLevel level(static_cast<int>(state.range(0)));
    ms = level.loadMs;
    peak = level.peakMb;
    added = level.addedMb;
    objects = static_cast<double>(level.objects());
    frameModels = 0;
    for (const auto& set : level.game->collision.frameModelSets)
      for (CollisionModel3D* m : set) frameModels += m != nullptr;
  }
  state.counters["load_ms"] = ms;
  state.counters["peak_MB"] = peak;
  state.counters["load_added_MB"] = added;
  state.counters["objects"] = objects;
  state.counters["frame_models"] = frameModels;
}

}  // namespace

int main(int argc, char** argv) {
  DisplayGuard guard(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!guard.hold()) return 1;
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL);
  glutInitWindowSize(640, 480);
  glutCreateWindow("Zirpel Trox collision bench");
  guard.release();
  Platform::markGlutReady();
  for (long fold : {1, 4, 16, 64}) {
    benchmark::RegisterBenchmark("BM_LoadLevel", BM_LoadLevel)
        ->Arg(fold)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CollisionPass", BM_CollisionPass)
        ->Arg(fold)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
