// The content as the game will meet it. The level checker (tools/check), which reads
// with the game's own readers, is clean on the shipped Data/ and finds every kind of
// fault planted in a small level of our own; what only the shipped content must be
// (sizes, facing, winding, pictures, sounds, the campaign) is checked here through
// the same readers; and the generator writes the same bytes twice.
// Sections: the level checker; models; textures; definitions, editor lists and maps; missions;
// sounds; the generator.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CheckReport.h"
#include "LevelChecker.h"
#include "Md2Builder.h"
#include "TestSupport.h"
#include "audio/WavCheck.h"
#include "game/PushingSceneObject.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "ui/HurtFeedback.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace fs = std::filesystem;

namespace {

// The build passes in the game folder. Paths inside the content start at "Data/", so they are
// joined to this with a slash.
const std::string kGame = ZT_GAME_DIR;

// Binary mode keeps each byte as it is stored, which the checks for carriage returns and the MD2
// and WAV readers need. A file that cannot be opened reads as empty text, so it fails the later
// checks.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void put(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// ---- the level checker ----

// While it lives the working folder is `dir`, as the game's relative paths need.
class InFolder {
 public:
  explicit InFolder(const std::string& dir) : previous(fs::current_path()) {
    fs::current_path(dir);
  }
  ~InFolder() { fs::current_path(previous); }

 private:
  fs::path previous;
};

// A missing folder gives an empty list, which the tests catch by asking for a minimum count. The
// walk through the folders has no fixed order, so the list is sorted.
std::vector<std::string> filesUnder(const std::string& dir, const std::string& ext) {
  std::vector<std::string> out;
  if (!fs::exists(dir)) return out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string findings(const CheckReport& r) {
  std::string out;
  for (const CheckReport::Finding& f : r.findings) out += CheckReport::format(f) + "\n";
  return out;
}

// ---------------------------------------------------------------- the checker

TEST(ContentCheck, TheShippedDataIsCleanAndWhollyRead) {
  InFolder game(kGame);
  // The generated cast is there, so the checker meets every model (and refuses none).
  ASSERT_GE(filesUnder("Data/Models", ".md2").size(), 20u) << "the generated cast is missing";
  const bool hadErrorFile = fs::exists("error.txt");
  const auto errorFileSize = hadErrorFile ? fs::file_size("error.txt") : 0;
  CheckReport report;
  LevelChecker checker(&report);
  ASSERT_TRUE(checker.check("Data"));
  EXPECT_EQ(report.findings.size(), 0u) << findings(report);
  // Clean because it was read: every listed mission, and through them their maps.
  EXPECT_GE(checker.missions.records.size(), 4u);
  std::set<std::string> maps;
  for (const MissionCheck::Record& r : checker.missions.records) {
    MapCheck* m = checker.map(r.record.map);
    EXPECT_TRUE(m->readable) << r.record.map;
    EXPECT_NE(m->player, nullptr) << r.record.map;
    EXPECT_GE(m->loader.allObjects.size(), 4u) << r.record.map;
    maps.insert(r.record.map);
  }
  EXPECT_GE(maps.size(), 2u);
  ASSERT_EQ(fs::exists("error.txt"), hadErrorFile) << "checking leaves no file behind";
  if (hadErrorFile) {
    EXPECT_EQ(fs::file_size("error.txt"), errorFileSize);
  }
}

// A small level of our own, clean as it stands: a floor, the insect, a human, an egg
// and a key location, with two missions chained in a list. Models are boxes made by
// Md2Builder, so each row below owns every byte it spoils.
struct Level {
  int humanSets = 11;
  int eggFrames = 2;

  // A model whose every frame spans wx, wy, wz in world axes from the origin.
  static Md2Builder box(const std::vector<std::pair<std::string, int>>& sets, float wx, float wy,
                        float wz) {
    Md2Builder b;
    b.st = {{0, 0}, {32, 0}, {0, 32}};
    b.tris = {{{0, 1, 2}, {0, 1, 2}}};
    for (const auto& s : sets)
      for (int i = 1; i <= s.second; ++i) {
        Md2Frame f;
        char num[16];
        std::snprintf(num, sizeof num, "%03d", i);
        f.name = s.first + num;
        // Model x, y, z are world z, x, y.
        f.scale[0] = wz / 255;
        f.scale[1] = wx / 255;
        f.scale[2] = wy / 255;
        f.vertices = {{0, 0, 0, 5}, {255, 255, 0, 5}, {0, 255, 255, 5}};
        b.frames.push_back(f);
      }
    return b;
  }

  static std::string tone() {
    std::string data(2000, '\0');
    for (size_t i = 0; i < data.size(); i += 2) data[i + 1] = static_cast<char>(i % 64);
    auto u32 = [](uint32_t v) {
      return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
           u32(44100) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
  }

  void write() const {
    FIBITMAP* skin = FreeImage_Allocate(64, 64, 24);
    fs::create_directories("Data/Textures");
    FreeImage_Save(FIF_PNG, skin, "Data/Textures/skin.png", 0);
    FreeImage_Unload(skin);
    put("Data/Sounds/buzz.wav", tone());
    put("Data/Sounds/hey.wav", tone());
    std::vector<std::pair<std::string, int>> humanSets;
    for (int s = 0; s < this->humanSets; ++s)
      humanSets.push_back({"set" + std::string(1, 'a' + s), 2});
    struct Model {
      const char* path;
      Md2Builder md2;
      const char* ini;
    } models[] = {
        {"Data/Models/floor.md2", box({{"still", 1}}, 40, 0.1f, 40),
         "NAME=FLOOR\nTYPE=SO\nMODEL=Data/Models/floor.md2\nTEXTURE=Data/Textures/skin.png\n"
         "ISWORLD\n"},
        {"Data/Models/insect.md2", box({{"fly", 2}, {"walk", 2}, {"stand", 2}}, 0.3f, 0.1f, 0.3f),
         "NAME=ZIRPEL\nTYPE=SO\nMODEL=Data/Models/insect.md2\nTEXTURE=Data/Textures/skin.png\n"
         "ANIM=2\nLOOPANIM\nSOUND=Data/Sounds/buzz.wav,buzz\n"},
        {"Data/Models/human.md2", box(humanSets, 2, 8, 1),
         "NAME=HUMAN\nTYPE=PSO\nMODEL=Data/Models/human.md2\nTEXTURE=Data/Textures/skin.png\n"
         "FBMINX==,-0.3\nFBMAXX==,2.3\nFBMINY==,-1\nFBMAXY==,8.3\nFBMINZ==,-0.3\nFBMAXZ==,1.3\n"
         "SOUND=Data/Sounds/hey.wav,hey\nSOUND=Data/Sounds/hey.wav,hmm\n"},
        {"Data/Models/egg.md2", box({{"egg", eggFrames}}, 1, 1, 1),
         "NAME=EGG\nTYPE=PSO\nMODEL=Data/Models/egg.md2\nTEXTURE=Data/Textures/skin.png\n"
         "ISWORLD\nFBMINX==,-0.5\nFBMAXX==,1.5\nFBMINY==,-1\nFBMAXY==,1.5\nFBMINZ==,-0.5\n"
         "FBMAXZ==,1.5\n"},
        {"Data/Models/spot.md2", box({{"spot", 1}}, 1, 1, 1),
         "NAME=LOCATION\nTYPE=PSO\nMODEL=Data/Models/spot.md2\nTEXTURE=Data/Textures/skin.png\n"
         "ISWORLD\nFBMINX==,-0.5\nFBMAXX==,1.5\nFBMINY==,-1\nFBMAXY==,1.5\nFBMINZ==,-0.5\n"
         "FBMAXZ==,1.5\n"},
    };
    fs::create_directories("Data/Models");
    for (const Model& m : models) {
      m.md2.write(m.path);
      put(std::string(m.path) + ".ini", m.ini);
    }
    put("Data/Level/map.txt",
        "A small room\n\n"
        "START\nMODEL=Data/Models/floor.md2\nPOSITION=-20,-0.1,-20\nEND\n\n"
        "START\nMODEL=Data/Models/insect.md2\nISPLAYER\nPOSITION=0,1,40\nEND\n\n"
        "START\nMODEL=Data/Models/human.md2\nPOSITION=0,0,0\nEND\n\n"
        "START\nMODEL=Data/Models/egg.md2\nPOSITION=10,0,10\nEND\n\n"
        "START\nMODEL=Data/Models/spot.md2\nPOSITION=-10,0,10\nEND\n");
    put("Data/Mission/m1.txt",
        "START\nNAME=First\nMAP=Data/Level/map.txt\nLIGHTSET=0\nOBJ=REACHLOCATION,5\n"
        "OBJ=FINDITEM,1\nOBJ=BITE,3\nOBJ=BLOOD,40\nNEXTLEVEL=Data/Mission/m2.txt\n"
        "CAMPAIGN=ZIRPEL TROX\nUNLOCKED\nBRIEFING=Take off with Space.\nEND\n");
    put("Data/Mission/m2.txt",
        "START\nNAME=Second\nMAP=Data/Level/map.txt\nLIGHTSET=1\nOBJ=REACHLOCATION,5\n"
        "CAMPAIGN=ZIRPEL TROX\nBRIEFING=Fly to the spot.\nEND\n");
    put("Data/Mission/mislist.txt", "Data/Mission/m1.txt\nData/Mission/m2.txt");
  }
};

// One planted fault: edits to the clean level, and the finding it must give.
struct Edit {
  std::string file, from, to;  // replaces the first `from`; an empty `from` appends
};
struct Fault {
  const char* name;
  std::vector<Edit> edits;
  std::function<void(Level&)> level;  // changes to the generated models, if any
  const char* code;
  CheckReport::Severity severity;
  const char* file;
  const char* at;  // text of the line the finding names ("" for the whole file)
  int shift = 0;   // the finding's line from the line holding `at` (a block's START line)
};

void apply(const Edit& e) {
  std::string text = slurp(e.file);
  if (e.from.empty()) {
    text += e.to;
  } else {
    size_t at = text.find(e.from);
    ASSERT_NE(at, std::string::npos) << e.from << " in " << e.file;
    text.replace(at, e.from.size(), e.to);
  }
  put(e.file, text);
}

int lineOf(const std::string& file, const std::string& text) {
  if (text.empty()) return 0;
  std::istringstream in(slurp(file));
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (line.find(text) != std::string::npos) return n;
  return -1;
}

const char* const kMap = "Data/Level/map.txt";
const char* const kM1 = "Data/Mission/m1.txt";
const char* const kM2 = "Data/Mission/m2.txt";
const char* const kList = "Data/Mission/mislist.txt";
const CheckReport::Severity E = CheckReport::kError, W = CheckReport::kWarning;

const Fault kFaults[] = {
    {"a key out of order",
     {{kMap, "ISPLAYER\nPOSITION=0,1,40\n",
       "ISPLAYER\nPOSITION=0,1,40\nTEXTURE=Data/Textures/skin.png\n"}},
     nullptr,
     "key-order",
     E,
     kMap,
     "TEXTURE="},
    {"a misspelt key",
     {{kMap, "POSITION=10,0,10\n", "POSITION=10,0,10\nSCALE:2\n"}},
     nullptr,
     "unknown-key",
     E,
     kMap,
     "SCALE:2"},
    {"a key after FX_REFLECTION",
     {{kMap, "POSITION=-20,-0.1,-20\n", "POSITION=-20,-0.1,-20\nFX_REFLECTION,0.5\nROTONCEY=90\n"}},
     nullptr,
     "after-last-key",
     E,
     kMap,
     "ROTONCEY="},
    {"a key outside a block",
     {{kMap, "", "POSITION=1,2,3\n"}},
     nullptr,
     "outside-block",
     W,
     kMap,
     "POSITION=1,2,3"},
    {"a map-only key in a definition",
     {{"Data/Models/egg.md2.ini", "ISWORLD\n", "ISWORLD\nPOSITION=1,1,1\n"}},
     nullptr,
     "map-only-key",
     E,
     "Data/Models/egg.md2.ini",
     "POSITION="},
    {"a definition key out of order",
     {{"Data/Models/human.md2.ini", "", "SCALE=2\n"}},
     nullptr,
     "key-order",
     E,
     "Data/Models/human.md2.ini",
     "SCALE=2"},
    {"carriage returns",
     {{kM2, "START\n", "START\r\n"}},
     nullptr,
     "carriage-return",
     W,
     kM2,
     "START"},
    {"a block without MODEL=",
     {{kMap, "", "START\nPOSITION=1,1,1\nEND\n"}},
     nullptr,
     "no-model",
     E,
     kMap,
     "POSITION=1,1,1",
     -1},
    {"a block without END",
     {{kMap, "POSITION=-10,0,10\nEND\n", "POSITION=-10,0,10\n"}},
     nullptr,
     "no-end",
     E,
     kMap,
     "MODEL=Data/Models/spot.md2",
     -1},
    {"a texture that does not exist",
     {{kMap, "POSITION=-20,-0.1,-20\n", "TEXTURE=Data/Textures/none.png\nPOSITION=-20,-0.1,-20\n"}},
     nullptr,
     "missing-file",
     E,
     kMap,
     "none.png"},
    {"a model without a definition",
     {{kMap, "", "START\nMODEL=Data/Models/none.md2\nEND\n"}},
     nullptr,
     "missing-definition",
     E,
     kMap,
     "none.md2"},
    {"a sound that does not exist",
     {{"Data/Models/insect.md2.ini", "buzz.wav", "none.wav"}},
     nullptr,
     "missing-file",
     E,
     "Data/Models/insect.md2.ini",
     "none.wav"},
    {"a map that does not exist",
     {{kM2, "MAP=Data/Level/map.txt", "MAP=Data/Level/none.txt"}},
     nullptr,
     "missing-file",
     E,
     kM2,
     "MAP="},
    {"a BITE target that is no human",
     {{kM1, "OBJ=BITE,3", "OBJ=BITE,4"}},
     nullptr,
     "bite-target",
     E,
     kM1,
     "OBJ=BITE"},
    {"a key location that is no pushing object",
     {{kM2, "OBJ=REACHLOCATION,5", "OBJ=REACHLOCATION,1"}},
     nullptr,
     "location-target",
     E,
     kM2,
     "OBJ=REACHLOCATION"},
    {"an id that names no block",
     {{kM1, "OBJ=BITE,3", "OBJ=BITE,3,9"}},
     nullptr,
     "goal-id",
     E,
     kM1,
     "OBJ=BITE"},
    {"a goal the game does not know",
     {{kM2, "OBJ=REACHLOCATION,5", "OBJ=REACH,5"}},
     nullptr,
     "bad-goal",
     E,
     kM2,
     "OBJ=REACH,5"},
    {"a non-world egg",
     {{"Data/Models/egg.md2.ini", "ISWORLD\n", ""}},
     nullptr,
     "role",
     E,
     "Data/Models/egg.md2.ini",
     "NAME=EGG"},
    {"a non-world plug",
     {{"Data/Models/egg.md2.ini", "NAME=EGG\n", "NAME=ANTIMOS\n"},
      {"Data/Models/egg.md2.ini", "ISWORLD\n", ""},
      {kM1, "OBJ=FINDITEM,1\n", ""}},
     nullptr,
     "role",
     E,
     "Data/Models/egg.md2.ini",
     "NAME=ANTIMOS"},
    {"a world human",
     {{"Data/Models/human.md2.ini", "TEXTURE=Data/Textures/skin.png\n",
       "TEXTURE=Data/Textures/skin.png\nISWORLD\n"}},
     nullptr,
     "role",
     E,
     "Data/Models/human.md2.ini",
     "NAME=HUMAN"},
    {"a map made a human a world object",
     {{kMap, "POSITION=0,0,0\n", "POSITION=0,0,0\nISWORLD\n"}},
     nullptr,
     "role",
     E,
     kMap,
     "ISWORLD"},
    {"no player", {{kMap, "ISPLAYER\n", ""}}, nullptr, "player-count", E, kMap, ""},
    {"two players",
     {{kMap, "", "START\nMODEL=Data/Models/insect.md2\nISPLAYER \nPOSITION=5,1,40\nEND\n"}},
     nullptr,
     "player-count",
     E,
     kMap,
     "ISPLAYER "},
    {"a player without a sound",
     {{"Data/Models/insect.md2.ini", "SOUND=Data/Sounds/buzz.wav,buzz\n", ""}},
     nullptr,
     "player-sound",
     W,
     kMap,
     "ISPLAYER"},
    {"a human without the sets 1, 6 and 10",
     {},
     [](Level& l) { l.humanSets = 6; },
     "human-sets",
     E,
     "Data/Models/human.md2.ini",
     "NAME=HUMAN"},
    {"a blood goal the insect meets at once",
     {{kM1, "OBJ=BLOOD,40", "OBJ=BLOOD,30"}},
     nullptr,
     "blood-goal",
     E,
     kM1,
     "OBJ=BLOOD"},
    {"a blood goal beyond 100",
     {{kM1, "OBJ=BLOOD,40", "OBJ=BLOOD,101"}},
     nullptr,
     "blood-goal",
     E,
     kM1,
     "OBJ=BLOOD"},
    {"more eggs to find than the level holds",
     {{kM1, "OBJ=FINDITEM,1", "OBJ=FINDITEM,2"}},
     nullptr,
     "finditem-count",
     E,
     kM1,
     "OBJ=FINDITEM"},
    {"a start inside a human's box",
     {{kMap, "POSITION=0,1,40", "POSITION=1,1,0.5"}},
     nullptr,
     "start-in-box",
     E,
     kMap,
     "POSITION=1,1,0.5"},
    {"a start inside a key location's box",
     {{kMap, "POSITION=0,1,40", "POSITION=-9.5,0.5,10.5"}},
     nullptr,
     "start-in-box",
     E,
     kM1,
     "OBJ=REACHLOCATION"},
    {"a start a human hears",
     {{kMap, "POSITION=0,1,40", "POSITION=0,1,20"}},
     nullptr,
     "start-alarm",
     W,
     kMap,
     "POSITION=0,1,20"},
    {"a key location the insect cannot get into",
     {{"Data/Models/spot.md2.ini",
       "FBMINX==,-0.5\nFBMAXX==,1.5\nFBMINY==,-1\nFBMAXY==,1.5\nFBMINZ==,-0.5\nFBMAXZ==,1.5\n",
       ""}},
     nullptr,
     "box-inside-mesh",
     W,
     "Data/Models/spot.md2.ini",
     "NAME=LOCATION"},
    {"a mission list ending in a line feed",
     {{kList, "", "\n"}},
     nullptr,
     "list-line-feed",
     E,
     kList,
     "m2.txt"},
    {"a listed mission that does not exist",
     {{kList, "", "\nData/Mission/m3.txt"}},
     nullptr,
     "missing-file",
     E,
     kList,
     "m3.txt"},
    {"a chain that breaks",
     {{kM1, "NEXTLEVEL=Data/Mission/m2.txt", "NEXTLEVEL=Data/Mission/m3.txt"}},
     nullptr,
     "chain-break",
     E,
     kM1,
     "NEXTLEVEL="},
    {"a chain that loops",
     {{kM2, "CAMPAIGN=", "NEXTLEVEL=Data/Mission/m1.txt\nCAMPAIGN="}},
     nullptr,
     "chain-loop",
     E,
     kM2,
     "NEXTLEVEL="},
    {"a campaign mission play never unlocks",
     {{kM1, "NEXTLEVEL=Data/Mission/m2.txt\n", ""}},
     nullptr,
     "campaign-unreachable",
     W,
     kM2,
     "START"},
    {"a campaign with nothing unlocked",
     {{kM1, "UNLOCKED\n", ""}},
     nullptr,
     "campaign-locked",
     E,
     kList,
     ""},
    {"a model over 200 frames",
     {},
     [](Level& l) { l.eggFrames = 201; },
     "model-frames",
     E,
     "Data/Models/egg.md2",
     ""},
    {"a model the loader refuses",
     {{"Data/Models/spot.md2", "IDP2", "IDP2\xff\xff"}},
     nullptr,
     "model-refused",
     E,
     "Data/Models/spot.md2",
     ""},
};

TEST(ContentCheck, TheSmallLevelIsCleanAsItStands) {
  ScratchDir dir;
  Level().write();
  CheckReport report;
  LevelChecker checker(&report);
  ASSERT_TRUE(checker.check("Data"));
  EXPECT_EQ(report.findings.size(), 0u) << findings(report);
  ASSERT_EQ(checker.missions.records.size(), 2u);
  EXPECT_EQ(checker.map(kMap)->loader.allObjects.size(), 5u);
}

TEST(ContentCheck, FindsEveryPlantedFaultAtItsLine) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.name);
    ScratchDir dir;
    Level level;
    if (f.level) f.level(level);
    level.write();
    for (const Edit& e : f.edits) apply(e);
    CheckReport report;
    {
      LevelChecker checker(&report);
      checker.check("Data");
    }
    const int line = lineOf(f.file, f.at) + f.shift;
    bool found = false;
    for (const CheckReport::Finding& x : report.withCode(f.code))
      found = found || (x.file == f.file && x.severity == f.severity &&
                        (std::string(f.at).empty() ? x.line == 0 : x.line == line));
    EXPECT_TRUE(found) << "expected [" << f.code << "] at " << f.file << ":" << line << ", got:\n"
                       << findings(report);
    EXPECT_EQ(report.errors() > 0, f.severity == CheckReport::kError) << findings(report);
  }
}

// ---------------------------------------------------------------- shipped models

// ---- models ----

// A shipped model as the game reads it (from memory, so no log lands beside it).
struct Model {
  MD2Loader m;
  bool ok = false;
  explicit Model(const std::string& path) {
    std::string b = slurp(path);
    ok = m.loadFromMemory(reinterpret_cast<const unsigned char*>(b.data()), b.size());
    m.calculate_boundingBox(false);
  }
  // World position of vertex j of frame f (model x, y, z are world z, x, y).
  std::array<float, 3> at(int f, int j) const {
    const D3Vector& v = m.frames[f][j];
    return {v.y, v.z, v.x};
  }
  const Animation& set(int n) const { return *m.animations[n]; }
};

struct Box {
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  void add(const BoundingBox& b) {
    const float l[3] = {b.minX, b.minY, b.minZ}, h[3] = {b.maxX, b.maxY, b.maxZ};
    for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], l[k]), hi[k] = std::max(hi[k], h[k]);
  }
};

Box frameBox(Model& m, int f) {
  Box b;
  b.add(m.m.calcBBoxForFrame(f));
  return b;
}

Box allBox(const Model& m) {
  Box b;
  b.add(m.m.bboxes[0]);
  return b;
}

TEST(ContentModels, AnimationSetsCarryTheNumbersTheGameUses) {
  struct Case {
    const char* model;
    size_t minSets;
    std::vector<std::pair<int, const char*>> numbered;
  };
  const Case cases[] = {
      {"Data/Models/Insect/insect.md2", 3, {{0, "fly"}, {1, "walk"}, {2, "stand"}}},
      {"Data/Models/Human/human.md2", 11, {{1, "walk"}, {6, "stopwalk"}, {10, "idle"}}},
      {"Data/Models/Human/woman.md2", 11, {{1, "walk"}, {6, "stopwalk"}, {10, "idle"}}},
      {"Data/Models/Bird/bird.md2", 2, {{1, "fly"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Model m(kGame + "/" + c.model);
    ASSERT_TRUE(m.ok) << m.m.refusal;
    ASSERT_GE(m.m.animations.size(), c.minSets);
    for (auto& [n, name] : c.numbered) EXPECT_EQ(m.set(n).name, name);
    for (const Animation* a : m.m.animations)
      EXPECT_GE(a->last - a->first, 1) << a->name << " does not move";
  }
}

TEST(ContentModels, ModelsHaveTheirDesignedSizes) {
  // World extents (x, y, z) each model should roughly have, and the allowed slack.
  struct Case {
    const char* model;
    float ext[3];
    float slack;
    float minY;  // lowest point (floor contact at 0)
  };
  const Case cases[] = {
      {"Data/Models/Human/human.md2", {0, 8.0f, 0}, 0.5f, 0},
      {"Data/Models/Room/room_a.md2", {33.2f, 13.6f, 29.2f}, 0.2f, 0},
      {"Data/Models/Room/room_b.md2", {25.2f, 13.6f, 37.2f}, 0.2f, 0},
      {"Data/Models/Room/hall.md2", {13.2f, 13.9f, 7.6f}, 0.2f, -0.3f},
      {"Data/Models/Static/bg.md2", {24, 18, 0}, 0.2f, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Model m(kGame + "/" + c.model);
    ASSERT_TRUE(m.ok) << m.m.refusal;
    Box b = c.model == std::string("Data/Models/Human/human.md2") ? frameBox(m, m.set(10).first)
                                                                  : allBox(m);
    for (int k = 0; k < 3; k++)
      if (c.ext[k] > 0) {
        EXPECT_NEAR(b.hi[k] - b.lo[k], c.ext[k], c.slack) << "axis " << k;
      }
    EXPECT_NEAR(b.lo[1], c.minY, 0.1f);
  }
  Model insect(kGame + "/Data/Models/Insect/insect.md2");
  ASSERT_TRUE(insect.ok);
  Box ib = frameBox(insect, insect.set(2).first);
  EXPECT_NEAR(ib.hi[2] - ib.lo[2], 0.48f, 0.12f) << "the insect with its proboscis, about 0.3 body";
  EXPECT_LT(ib.hi[1] - ib.lo[1], 0.3f);
}

TEST(ContentModels, CreaturesLookTowardsMinusZ) {
  // The corners painted with a creature's eye texture lie in front (negative world z) at
  // head height in every frame; a creature authored backwards or upside down fails here.
  struct Case {
    const char* model;
    int u0, v0, u1, v1;  // the eye region of the skin
    float yLo, yHi, maxZ;
  };
  const Case cases[] = {
      {"Data/Models/Human/human.md2", 192, 0, 224, 32, 6.8f, 8.0f, -0.05f},
      {"Data/Models/Human/woman.md2", 192, 0, 224, 32, 6.8f, 8.0f, -0.05f},
      {"Data/Models/Insect/insect.md2", 64, 32, 128, 64, 0.1f, 0.2f, -0.07f},
      {"Data/Models/Bird/bird.md2", 96, 64, 128, 96, 0.2f, 0.6f, -0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Model m(kGame + "/" + c.model);
    ASSERT_TRUE(m.ok) << m.m.refusal;
    for (int f = 0; f < m.m.frameCount(); f++) {
      int corners = 0;
      for (int t = 0; t < m.m.triangleCount(); t++)
        for (int k = 0; k < 3; k++) {
          const md2_texCoord_t& st = m.m.texCoords[m.m.triangles[t].st[k]];
          if (st.s <= c.u0 || st.s >= c.u1 || st.t <= c.v0 || st.t >= c.v1)
            continue;  // inside only
          std::array<float, 3> p = m.at(f, m.m.triangles[t].vertex[k]);
          EXPECT_LT(p[2], c.maxZ) << m.m.frameNames[f];
          EXPECT_GT(p[1], c.yLo) << m.m.frameNames[f];
          EXPECT_LT(p[1], c.yHi) << m.m.frameNames[f];
          corners++;
        }
      ASSERT_GT(corners, 0);
    }
  }
}

// Signed volume of every closed piece of a frame (pieces joined by shared positions). A
// piece wound inside out has a negative volume; open pieces (cards, shades) are skipped.
std::vector<double> closedPieceVolumes(const Model& m, int f) {
  const int n = m.m.vertexCount();
  std::map<std::array<float, 3>, int> weld;
  std::vector<int> id(n);
  for (int i = 0; i < n; i++) id[i] = weld.emplace(m.at(f, i), int(weld.size())).first->second;
  std::vector<int> parent(weld.size());
  for (size_t i = 0; i < parent.size(); i++) parent[i] = int(i);
  auto find = [&](int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  const md2_triangle_t* tris = m.m.triangles;
  for (int t = 0; t < m.m.triangleCount(); t++)
    for (int k = 1; k < 3; k++) parent[find(id[tris[t].vertex[k]])] = find(id[tris[t].vertex[0]]);
  std::map<int, double> volume;
  std::map<int, std::map<std::pair<int, int>, int>> edges;
  for (int t = 0; t < m.m.triangleCount(); t++) {
    const auto p1 = m.at(f, tris[t].vertex[0]), p2 = m.at(f, tris[t].vertex[1]),
               p3 = m.at(f, tris[t].vertex[2]);
    double a[3], c[3];
    for (int k = 0; k < 3; k++) a[k] = p1[k] - p2[k], c[k] = p3[k] - p2[k];
    double nrm[3] = {a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2],
                     a[0] * c[1] - a[1] * c[0]};
    int piece = find(id[tris[t].vertex[0]]);
    volume[piece] += (p2[0] * nrm[0] + p2[1] * nrm[1] + p2[2] * nrm[2]) / 6.0;
    for (int k = 0; k < 3; k++) {
      int x = id[tris[t].vertex[k]], y = id[tris[t].vertex[(k + 1) % 3]];
      if (x == y) continue;
      edges[piece][{std::min(x, y), std::max(x, y)}] += x < y ? 1 : -1;
    }
  }
  std::vector<double> out;
  for (auto& [piece, vol] : volume) {
    bool closed = true;
    for (auto& [e, balance] : edges[piece]) closed = closed && balance == 0;
    if (closed) out.push_back(vol);
  }
  return out;
}

TEST(ContentModels, ClosedPiecesAreWoundToFaceOutwards) {
  // With front faces clockwise, (t1 - t2) x (t3 - t2) points out of every closed piece, so
  // its signed volume is positive in every frame; an inside-out wall or limb goes negative.
  int checked = 0;
  for (const std::string& path : filesUnder(kGame + "/Data/Models", ".md2")) {
    SCOPED_TRACE(path);
    Model m(path);
    ASSERT_TRUE(m.ok) << m.m.refusal;
    const int frames = m.m.frameCount();
    for (int f = 0; f < frames; f += std::max(1, frames / 6)) {
      for (double vol : closedPieceVolumes(m, f)) {
        EXPECT_GT(vol, -1e-7) << "frame " << m.m.frameNames[f];
        checked++;
      }
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(ContentModels, LevelsStayWithinAFewThousandTriangles) {
  InFolder game(kGame);
  for (const std::string& map : filesUnder("Data/Level", ".txt")) {
    SCOPED_TRACE(map);
    LevelLoader l;
    l.init(nullptr);
    ASSERT_TRUE(l.load_map(map, 0));
    long tris = 0;
    for (const obj2load& r : l.levelObjects) tris += Model(r.model).m.triangleCount();
    EXPECT_LT(tris, 6000);
    EXPECT_GT(tris, 500);
  }
}

// ---------------------------------------------------------------- textures

bool imageSize(const std::string& path, int& w, int& h, bool& alpha, FIBITMAP** keep = nullptr) {
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
  if (fif == FIF_UNKNOWN) return false;
  FIBITMAP* bm = FreeImage_Load(fif, path.c_str(), 0);
  if (!bm) return false;
  w = int(FreeImage_GetWidth(bm));
  h = int(FreeImage_GetHeight(bm));
  alpha = false;
  if (FreeImage_GetBPP(bm) == 32)
    for (int y = 0; y < h && !alpha; y++) {
      BYTE* line = FreeImage_GetScanLine(bm, y);
      for (int x = 0; x < w; x++)
        if (line[4 * x + FI_RGBA_ALPHA] != 255) alpha = true;
    }
  if (keep)
    *keep = bm;
  else
    FreeImage_Unload(bm);
  return true;
}

// ---- textures ----

TEST(ContentTextures, EveryTextureDecodesAndIsTransparentOnlyWhereMeant) {
  const std::set<std::string> seeThrough = {"grey.png", "fx_softmb2.png", "window.png",
                                            "plant.png"};
  std::vector<std::string> files = filesUnder(kGame + "/Data/Textures", ".jpg");
  for (const std::string& p : filesUnder(kGame + "/Data/Textures", ".png")) files.push_back(p);
  ASSERT_GE(files.size(), 20u);
  for (const char* required : {"bg.jpg", "sky.jpg", "green.jpg", "grey.png", "fx_softmb2.png"})
    EXPECT_TRUE(fs::exists(kGame + "/Data/Textures/" + required)) << required;
  for (const std::string& f : files) {
    std::string name = fs::path(f).filename().string();
    SCOPED_TRACE(name);
    int w = 0, h = 0;
    bool alpha = false;
    ASSERT_TRUE(imageSize(f, w, h, alpha));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // This works both ways: the textures named above must have transparent pixels, and the others
    // may have none.
    EXPECT_EQ(alpha, seeThrough.count(name) > 0);
    EXPECT_EQ(FreeImage_GetFileType(f.c_str(), 0),
              fs::path(f).extension() == ".png" ? FIF_PNG : FIF_JPEG);
  }
}

TEST(ContentTextures, SoftFocusMaskIsClearInTheMiddleAndOpaqueAtTheRim) {
  int w, h;
  bool alpha;
  FIBITMAP* bm = nullptr;
  ASSERT_TRUE(imageSize(kGame + "/Data/Textures/fx_softmb2.png", w, h, alpha, &bm));
  // Each pixel is four bytes, alpha among them. The bitmap comes back through imageSize's last
  // argument, so this test has to unload it itself.
  auto a = [&](int x, int y) { return int(FreeImage_GetScanLine(bm, y)[4 * x + FI_RGBA_ALPHA]); };
  EXPECT_LT(a(w / 2, h / 2), 10);
  EXPECT_GT(a(0, 0), 245);
  EXPECT_GT(a(w - 1, h / 2), 150);
  // The alpha rises monotonically from the centre outwards along a row.
  for (int x = w / 2 + 1; x < w; x++) EXPECT_GE(a(x, h / 2), a(x - 1, h / 2));
  FreeImage_Unload(bm);
}

TEST(ContentTextures, TheMenuBackdropShowsItsFloorAtTheBottom) {
  // Row 0 of the file is the top of the picture (texture t = 0); the floor boards are brown
  // and darker than the wall above them.
  int w, h;
  bool alpha;
  FIBITMAP* bm = nullptr;
  ASSERT_TRUE(imageSize(kGame + "/Data/Textures/bg.jpg", w, h, alpha, &bm));
  RGBQUAD top, bottom;
  FreeImage_GetPixelColor(bm, 20, h - 1 - 10, &top);  // FreeImage counts rows from the bottom
  FreeImage_GetPixelColor(bm, 20, 5, &bottom);
  // The three channels are added up, so the scale runs from 0 to 765, and the wall must be more
  // than 150 brighter than the floor.
  EXPECT_GT(top.rgbRed + top.rgbGreen + top.rgbBlue,
            bottom.rgbRed + bottom.rgbGreen + bottom.rgbBlue + 150);
  FreeImage_Unload(bm);
}

// ---------------------------------------------------------------- definitions, lists, maps

// Every shipped definition as the game's reader gives it, by model path.
std::map<std::string, obj2load> shippedDefinitions() {
  InFolder game(kGame);
  std::map<std::string, obj2load> out;
  for (const std::string& ini : filesUnder("Data/Models", ".ini")) {
    LevelLoader l;
    l.current.model = ini.substr(0, ini.size() - 4);
    l.loadGameObject(l.current.model);
    EXPECT_TRUE(l.ignoredLines.empty()) << ini << ": " << l.ignoredLines.front();
    out[l.current.model] = l.definitionCache.back();
  }
  return out;
}

// ---- definitions, editor lists and maps ----

TEST(ContentDefinitions, EveryTextureHasItsModelsSkinSize) {
  std::map<std::string, obj2load> defs = shippedDefinitions();
  ASSERT_GE(defs.size(), 20u);
  InFolder game(kGame);
  for (auto& [model, d] : defs) {
    SCOPED_TRACE(model);
    Model m(model);
    ASSERT_TRUE(m.ok) << m.m.refusal;
    Texture t;
    t.Init(d.texture.c_str());
    ASSERT_TRUE(t.Decode()) << d.texture;
    t.FreeData();
    EXPECT_EQ(t.width, m.m.header.skinwidth) << "skin width of " << d.texture;
    EXPECT_EQ(t.height, m.m.header.skinheight) << "skin height of " << d.texture;
  }
}

TEST(ContentDefinitions, TheCastHasEveryRoleAndEveryPusherItsSettings) {
  const std::vector<std::string> roles = {"HUMAN",    "BIRD", "EGG", "ANTIMOS",
                                          "LOCATION", "FAN",  "LAMP"};
  std::map<std::string, int> seen;
  for (auto& [model, d] : shippedDefinitions()) {
    SCOPED_TRACE(model);
    seen[d.name]++;
    if (!d.forceTypeSet) continue;
    EXPECT_EQ(d.kind, 2);
    EXPECT_TRUE(d.forceStrengthSet);
    EXPECT_TRUE(d.forceBoxSet[FB_MINX] && d.forceBoxSet[FB_MAXZ]);
    if (d.forceType == 1) {
      EXPECT_TRUE(d.gravityRadiusSet);
      EXPECT_GT(d.forceStrength, 0) << "a pulling lamp";
    } else {
      EXPECT_TRUE(d.forceDirectionSet);
    }
  }
  for (const std::string& r : roles) EXPECT_GE(seen[r], 1) << "no " << r << " in the cast";
}

TEST(ContentLists, EditorListsNameEveryTextureAndPlaceableModel) {
  std::map<std::string, obj2load> defs = shippedDefinitions();
  InFolder game(kGame);
  LevelLoader l;
  l.init(nullptr);
  ASSERT_TRUE(l.load_map("Data/Textures/texlist.txt", 1));
  ASSERT_TRUE(l.load_map("Data/Models/md2list.txt", 2));
  std::set<std::string> listed, placeable;
  for (const obj2load& r : l.textureList) listed.insert(r.texture);
  for (const char* ext : {".jpg", ".png"})
    for (const std::string& f : filesUnder("Data/Textures", ext)) EXPECT_TRUE(listed.count(f)) << f;
  for (const obj2load& r : l.modelList) placeable.insert(r.model);
  for (auto& [model, d] : defs)
    if (model.find("/Insect/") == std::string::npos) {
      EXPECT_TRUE(placeable.count(model)) << model;
    }
}

TEST(ContentMaps, SomeFloorShinesAndEveryResetDropLandsOnAFloor) {
  // Key g drops the insect at (0, 250, 0) where no start is known: a floor covers the
  // origin in every map. One level has a reflecting floor, and humans stand in two.
  InFolder game(kGame);
  CheckReport report;
  LevelChecker checker(&report);
  bool reflection = false;
  int humans = 0;
  std::vector<std::string> maps = filesUnder("Data/Level", ".txt");
  ASSERT_GE(maps.size(), 4u);
  for (const std::string& path : maps) {
    SCOPED_TRACE(path);
    MapCheck* map = checker.map(path);
    bool floorAtOrigin = false;
    for (size_t i = 0; i < map->loader.allObjects.size(); ++i) {
      SceneObject* o = map->loader.allObjects[i];
      reflection = reflection || o->reflection.enabled;
      humans += o->creatureKind == 0;
      if (map->loader.levelObjects[i].model.find("/floor_") == std::string::npos) continue;
      const BoundingBox& b = o->model->bboxes[0];
      const D3Vector p = o->getPosition();
      floorAtOrigin |= b.minX + p.x < 0 && b.maxX + p.x > 0 && b.minZ + p.z < 0 &&
                       b.maxZ + p.z > 0 && std::fabs(b.maxY + p.y) < 0.01f;
    }
    EXPECT_TRUE(floorAtOrigin);
  }
  EXPECT_TRUE(reflection) << "one level has a shiny floor";
  EXPECT_GE(humans, 2);
}

// ---------------------------------------------------------------- missions

// ---- missions ----

// The campaign as the game reads it at start-up.
struct Campaign {
  Mission m;
  bool read;
  Campaign() {
    InFolder game(kGame);
    read = m.load_mis();
  }
};

TEST(ContentMissions, EveryBriefingNamesTheKeysItsGoalsNeed) {
  // A new player reads only the briefing: it names taking off, and for a goal that is
  // reached by biting, Zirpel Time, its key and the way in from behind.
  struct Need {
    bool (*applies)(const Objectives&);
    std::vector<std::string> words;
  };
  const Need needs[] = {
      {[](const Objectives&) { return true; }, {"Space"}},
      {[](const Objectives& o) { return o.bite || o.bloodGoal; },
       {"Zirpel Time", "b (or f)", "behind", "before Zirpel Time"}},
  };
  Campaign c;
  ASSERT_TRUE(c.read);
  ASSERT_GE(c.m.missions.size(), 4u);
  for (const mis& m : c.m.missions) {
    SCOPED_TRACE(m.file);
    std::string text;
    for (const std::string& line : m.briefing) text += line + "\n";
    for (const Need& n : needs) {
      if (!n.applies(m.objectives)) continue;
      for (const std::string& w : n.words)
        EXPECT_NE(text.find(w), std::string::npos) << "no \"" << w << "\" in:\n" << text;
    }
  }
}

TEST(ContentMissions, TheCampaignChainsTheListInOrderFromItsFirstMissionWithEveryGoal) {
  Campaign c;
  ASSERT_TRUE(c.read);
  const std::vector<mis>& ms = c.m.missions;
  ASSERT_GE(ms.size(), 4u);
  EXPECT_EQ(c.m.listEntries.size(), ms.size()) << "one record per mission file";
  bool reach = false, find = false, bite = false, blood = false;
  for (size_t i = 0; i < ms.size(); i++) {
    SCOPED_TRACE(ms[i].file);
    EXPECT_EQ(ms[i].campaign, "ZIRPEL TROX");
    EXPECT_EQ(ms[i].unlocked, i == 0);
    EXPECT_FALSE(ms[i].saved);
    EXPECT_EQ(ms[i].hasNextLevel, i + 1 < ms.size());
    if (i + 1 < ms.size()) {
      EXPECT_EQ(ms[i].nextLevel, ms[i + 1].file);
    }
    reach |= ms[i].objectives.reachLocation;
    find |= ms[i].objectives.findItem;
    bite |= ms[i].objectives.bite;
    blood |= ms[i].objectives.bloodGoal;
  }
  EXPECT_TRUE(reach && find && bite && blood);
}

// ---------------------------------------------------------------- sounds

// ---- sounds ----

// A sample as the game's check accepts it, with its 16-bit samples (interleaved).
struct Wav {
  std::string error;
  WavCheck::Shape shape;
  std::vector<int16_t> samples;
  double peak = 0;
  explicit Wav(const std::string& path) {
    std::string b = slurp(path);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(b.data());
    error = WavCheck::problem(bytes, b.size(), &shape);
    if (!error.empty() || shape.bits != 16) return;
    for (size_t i = 0; i + 1 < shape.dataSize; i += 2) {
      const unsigned char* p = bytes + shape.dataOffset + i;
      samples.push_back(static_cast<int16_t>(p[0] | p[1] << 8));
      peak = std::max(peak, std::fabs(samples.back() / 32768.0));
    }
  }
  int frames() const { return shape.channels ? int(samples.size()) / shape.channels : 0; }
};

TEST(ContentSounds, StatusSamplesAreStereoAndEverySampleIsAudible16BitPcm) {
  std::vector<std::string> wavs = filesUnder(kGame + "/Data/Sounds", ".wav");
  ASSERT_GE(wavs.size(), 9u);
  for (const std::string& f : wavs) {
    SCOPED_TRACE(f);
    Wav w(f);
    EXPECT_EQ(w.error, "");
    EXPECT_EQ(w.shape.bits, 16);
    bool status = f.find("/status/") != std::string::npos;
    EXPECT_EQ(w.shape.channels, status ? 2 : 1);
    EXPECT_GT(w.frames(), w.shape.rate / 10);
    EXPECT_GT(w.peak, 0.3);
  }
  for (const char* f : {"status/ZTrox_victory_stereo.wav", "status/dying_stereo_nnnn.wav"})
    EXPECT_TRUE(fs::exists(kGame + "/Data/Sounds/" + f)) << f;
}

TEST(ContentSounds, HurtSoundEndsBeforeTheNextCueMayStart) {
  Wav w(kGame + "/Data/Sounds/insect/hurt.wav");
  ASSERT_EQ(w.error, "");
  EXPECT_EQ(w.shape.channels, 1) << "it plays at the insect's position";
  ASSERT_GT(w.shape.rate, 0);
  EXPECT_LT(double(w.frames()) / w.shape.rate, HurtFeedback::kRepeatSeconds)
      << "a long contact would pile the cues on top of each other";
}

TEST(ContentSounds, LoopsJoinTheirEndToTheirStartWithoutAClick) {
  // Looping samples: the step from the last sample back to the first is an ordinary step,
  // within three times the mean step inside the sample.
  for (const char* f : {"insect/buzz.wav", "fan/hum.wav", "lamp/hum.wav"}) {
    SCOPED_TRACE(f);
    Wav w(kGame + "/Data/Sounds/" + f);
    ASSERT_EQ(w.error, "");
    ASSERT_GT(w.samples.size(), 100u);
    double mean = 0;
    for (size_t i = 1; i < w.samples.size(); i++) mean += std::abs(w.samples[i] - w.samples[i - 1]);
    mean /= double(w.samples.size() - 1);
    EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), 3 * mean);
  }
}

// ---------------------------------------------------------------- determinism

// ---- the generator ----

TEST(ContentGenerator, TwoRunsWriteTheSameBytesAsTheBuild) {
  // The tool is expected beside the game folder, in tools, where the build puts it.
  const std::string tool = fs::weakly_canonical(kGame + "/../tools/zt-content").string();
  ASSERT_TRUE(fs::exists(tool)) << tool;
  ScratchDir scratch;
  for (const char* run : {"a", "b"})
    ASSERT_EQ(std::system((tool + " " + scratch.path() + "/" + run).c_str()), 0);
  int compared = 0;
  // The files of the first run lead the comparison. The game folder may therefore hold further
  // files, such as the hand-written ones, without failing.
  for (auto& e : fs::recursive_directory_iterator(scratch.path() + "/a")) {
    if (!e.is_regular_file()) continue;
    std::string r = fs::relative(e.path(), scratch.path() + "/a").string();
    SCOPED_TRACE(r);
    std::string a = slurp(e.path().string());
    // A file missing from the second run or from the game folder reads as empty text, so it
    // differs from its counterpart unless that one is empty too.
    EXPECT_EQ(a, slurp(scratch.path() + "/b/" + r));
    EXPECT_EQ(a, slurp(kGame + "/" + r)) << "the game folder holds an older generation";
    compared++;
  }
  EXPECT_GE(compared, 50);
}

}  // namespace
