// Frame benchmark: each shipped mission's level is loaded in-process on a real
// 640 x 480 window and the insect looks once round the room. What every frame drew
// is recorded, then blocks of game frames (with occlusion culling, without culling)
// and blocks of the bare replay of the same triangles alternate, each frame timed
// between two glFinish calls, so the ratios hold on a noisy machine. A second set
// times loading and frames of levels made by repeating a shipped level's objects.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "DisplayGuard.h"
#include "FrameRecording.h"
#include "GameDriver.h"
#include "RepeatedLevel.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

// One look round: 60 frames of 20 pointer pixels (6 degrees) each.
constexpr int kPathFrames = 60;
constexpr float kTurnPerFrame = 6.0f;
// Frames of one block, and rounds of the whole path in each visibility mode; the
// figures are medians over the blocks.
constexpr int kBlockFrames = 5;
constexpr int kRounds = 4;
constexpr int kScaleBlocks = 3;

struct MissionEntry {
  std::string name;
  std::string file;
};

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

std::vector<MissionEntry> readMissions() {
  ScratchDir scratch;
  copyGameData();
  Mission m;
  m.load_mis();
  std::vector<MissionEntry> list;
  for (const mis& r : m.missions) list.push_back({r.name, r.file});
  return list;
}

const std::vector<MissionEntry>& missions() {
  static const std::vector<MissionEntry> list = readMissions();
  return list;
}

// A figure name without spaces.
std::string slug(const std::string& s) {
  std::string out = s;
  std::replace(out.begin(), out.end(), ' ', '_');
  return out;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Milliseconds of `step`, with the pipeline drained before each clock reading.
double timedMs(const std::function<void()>& step) {
  glFinish();
  const auto t0 = std::chrono::steady_clock::now();
  step();
  glFinish();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Every text renderer of the game on GLUT's glBitmap path (true) or the glyph atlas.
void useBitmapGlyphs(GameDriver& d, bool on) {
  d.text().bitmapGlyphs = on;
  for (Menu* m : {d.menu().messageMenu, d.menu().helpMenu, d.menu().editorTextMenu})
    if (m) m->bitmapGlyphs = on;
}

// Mean frame time of `frames` game frames along the path, in the given visibility
// mode, with text drawn glyph by glyph through glBitmap when `bitmapText`, and with
// every window size query going to the X server when `liveSize` (both as before).
double gameBlock(GameDriver& d, int visibility, int frames, bool bitmapText = false,
                 bool liveSize = false) {
  d.menu().visibilityMode = visibility;
  useBitmapGlyphs(d, bitmapText);
  Platform::holdSizeInFrames = !liveSize;
  double total = 0.0;
  for (int i = 0; i < frames; ++i) {
    d.turnBy(kTurnPerFrame, 0.0f);
    total += timedMs([&] { d.frame(); });
  }
  d.menu().visibilityMode = 0;
  useBitmapGlyphs(d, false);
  Platform::holdSizeInFrames = true;
  return total / frames;
}

// Mean time of the bare replay of recorded frames [first, first + frames).
double bareBlock(FrameRecording& rec, size_t first, int frames) {
  double total = 0.0;
  for (size_t i = first; i < first + frames && i < rec.frames.size(); ++i)
    total += timedMs([&] {
      rec.replay(i);
      glutSwapBuffers();
    });
  return total / frames;
}

// Any benchmark that could not run makes the program fail, so the smoke test sees it.
bool failed = false;

void fail(benchmark::State& state, const std::string& why) {
  failed = true;
  state.SkipWithError(why.c_str());
}

bool begin(GameDriver& d, benchmark::State& state, const std::string& name) {
  d.start();
  std::string why;
  if (!d.startMission(name, &why)) {
    fail(state, why);
    return false;
  }
  return true;
}

void frameFigures(benchmark::State& state, const std::string& name, int renderMode) {
  ScratchDir scratch;
  copyGameData();
  unlockAll();
  GameDriver d;
  if (!begin(d, state, name)) return;
  d.menu().setRenderMode(renderMode);
  d.frames(10);  // settle: buffers made on the first draws of a mode

  FrameRecording rec;
  for (int i = 0; i < kPathFrames; ++i) {
    d.turnBy(kTurnPerFrame, 0.0f);
    rec.beginFrame();
    d.frame();
    rec.stop();
  }
  rec.buildBuffers();
  double triangles = 0.0, draws = 0.0;
  for (size_t i = 0; i < rec.frames.size(); ++i) {
    triangles += static_cast<double>(rec.triangles(i));
    draws += static_cast<double>(rec.frames[i].draws.size());
  }

  // Each stretch of the path is drawn by the game, then replayed bare, so every pair
  // of blocks shows the same part of the room at nearly the same moment.
  // Two more variants put back what the overlays did before, so what each change
  // saves is measured in the same run: text on GLUT's glBitmap path, and that with
  // every window size query a round trip to the X server besides.
  enum Variant { kCulled, kUnculled, kBitmapText, kBefore, kVariants };
  std::vector<double> ms[kVariants], ratio[kVariants], bare;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (Variant v : {kCulled, kUnculled, kBitmapText, kBefore}) {
        for (int first = 0; first < kPathFrames; first += kBlockFrames) {
          const double g =
              gameBlock(d, v == kUnculled ? -1 : 0, kBlockFrames, v >= kBitmapText, v == kBefore);
          const double r = bareBlock(rec, static_cast<size_t>(first), kBlockFrames);
          ms[v].push_back(g);
          ratio[v].push_back(g / r);
          bare.push_back(r);
        }
      }
    }
  }
  const double frames = static_cast<double>(rec.frames.size());
  state.counters["game_ms"] = median(ms[kCulled]);
  state.counters["nocull_ms"] = median(ms[kUnculled]);
  state.counters["bitmaptext_ms"] = median(ms[kBitmapText]);
  state.counters["before_ms"] = median(ms[kBefore]);
  state.counters["bare_ms"] = median(bare);
  state.counters["draws"] = draws / frames;
  state.counters["triangles"] = triangles / frames;
  state.counters["ratio_game_to_bare"] = median(ratio[kCulled]);
  state.counters["ratio_bitmaptext_to_bare"] = median(ratio[kBitmapText]);
  state.counters["ratio_before_to_bare"] = median(ratio[kBefore]);
  state.counters["ratio_culled_to_unculled"] = median(ratio[kCulled]) / median(ratio[kUnculled]);
}

void scaleFigures(benchmark::State& state, const std::string& missionFile, int copies) {
  ScratchDir scratch;
  copyGameData();
  const std::string name = RepeatedLevel::write(missionFile, copies);
  unlockAll();  // list rows are then the missions' own order
  if (name.empty()) {
    fail(state, "the mission or its map could not be read");
    return;
  }
  GameDriver d;
  d.start();
  d.frame();
  d.chooseItem(GameDriver::kNewGame);
  d.frame();
  int row = 0;
  for (size_t i = 0; i < d.menu().mission->menuMissions.size(); i++)
    if (d.menu().mission->menuMissions[i].name == name) row = static_cast<int>(i) + 1;
  if (row == 0) {
    fail(state, "the repeated level is not on the list");
    return;
  }
  double load = 0.0;
  std::string why;
  for (auto _ : state) {
    load = timedMs([&] {
      d.chooseItem(row);
      d.runUntil([&] { return d.menu().levelLoaded; }, 100000);
    });
  }
  if (!d.beginLevel(&why)) {
    fail(state, why);
    return;
  }
  d.frames(10);
  std::vector<double> frames;
  for (int b = 0; b < kScaleBlocks; ++b) frames.push_back(gameBlock(d, 0, kPathFrames));
  state.counters["objects"] = static_cast<double>(d.loader()->allObjects.size());
  state.counters["load_ms"] = load;
  state.counters["frame_ms"] = median(frames);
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
  for (const MissionEntry& m : missions()) {
    for (int mode = 0; mode < 3; mode++) {
      const std::string name = m.name;
      benchmark::RegisterBenchmark(
          ("frame/" + slug(name) + "/render" + std::to_string(mode)).c_str(),
          [name, mode](benchmark::State& s) { frameFigures(s, name, mode); })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  // The tiled hall: furniture, two humans and a fan in one room.
  const MissionEntry* hall = nullptr;
  for (const MissionEntry& m : missions())
    if (m.name == "Tiled Hall") hall = &m;
  for (int copies : {1, 4, 16, 64}) {
    if (hall == nullptr) break;
    const std::string file = hall->file;
    benchmark::RegisterBenchmark(
        ("scale/" + slug(hall->name) + "/x" + std::to_string(copies)).c_str(),
        [file, copies](benchmark::State& s) { scaleFigures(s, file, copies); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}
