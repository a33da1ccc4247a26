// Frame-rate benchmark: each shipped mission's level is loaded in-process on a
// real 640 x 480 window, then whole level frames (simulation, drawing, swap)
// are timed in each render mode while the insect slowly looks round the room.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DisplayGuard.h"
#include "GameDriver.h"
#include "GameMenu.h"
#include "Mission.h"
#include "Platform.h"
#include "TestSupport.h"

namespace {

// Unlocks every mission on disk so the new-game list reaches each of them.
void unlockAll() {
  Mission m;
  m.load_mis();
  for (mis& r : m.missions) {
    if (!r.unlocked) {
      r.unlocked = true;
      m.save_mis(r.file, &r);
    }
  }
}

std::vector<std::string> missionNames() {
  ScratchDir scratch;
  copyGameData();
  Mission m;
  m.load_mis();
  std::vector<std::string> names;
  for (const mis& r : m.missions) names.push_back(r.name);
  return names;
}

const std::vector<std::string>& missions() {
  static const std::vector<std::string> names = missionNames();
  return names;
}

// range(0): mission index in the list; range(1): render mode 0, 1 or 2.
void BM_LevelFrame(benchmark::State& state) {
  const std::string name = missions()[state.range(0)];
  ScratchDir scratch;
  copyGameData();
  unlockAll();
  GameDriver d;
  d.start();
  std::string why;
  if (!d.startMission(name, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  d.menu().setRenderMode(static_cast<int>(state.range(1)));
  d.frames(10);  // settle: buffers made on the first draws of a mode
  double drawn = 0;
  for (auto _ : state) {
    d.turnBy(1.0f, 0.0f);
    d.frame();
    glFinish();
    drawn += d.menu().renderedCount;
  }
  state.SetLabel(name + " mode " + std::to_string(state.range(1)));
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["objects_drawn"] = drawn / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  DisplayGuard guard(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!guard.hold()) return 1;
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL);
  glutInitWindowSize(640, 480);
  glutCreateWindow("Zirpel Trox bench");
  guard.release();
  Platform::markGlutReady();
  for (size_t m = 0; m < missions().size(); m++) {
    for (int mode = 0; mode < 3; mode++) {
      benchmark::RegisterBenchmark("BM_LevelFrame", BM_LevelFrame)
          ->Args({static_cast<long>(m), mode})
          ->Iterations(360)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
