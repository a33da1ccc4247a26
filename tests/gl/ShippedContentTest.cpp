// The shipped content of the assembled game folder: every mission, map and list
// reads with no unknown or ignored line, and every map and mission written back
// reads back the same. Runs on a scratch copy, so the game folder stays untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder holding a copy of the game folder's Data/.
struct ShippedData {
  // Declared as a member so that it exists before the constructor body runs. The copy goes to the
  // relative path "Data", which is resolved against the current folder at that moment.
  ScratchDir dir;
  ShippedData() {
    fs::copy(std::string(ZT_GAME_DIR) + "/Data", "Data", fs::copy_options::recursive);
  }
};

// Splits at each line break and drops the break itself. "a\n\nb\n" gives "a", "" and "b": empty
// lines are kept, but a final line break adds no extra line. A last line without a break is still
// returned, because the end of the text then serves as its end.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Reads a map and builds its objects; returns what stdout showed while reading.
std::string loadLevel(LevelLoader& l, Camera& cam, const std::string& map) {
  l.init(&cam);
  // Only the reading is captured. The capture ends before the objects are built, so whatever
  // building prints is not part of the returned text.
  testing::internal::CaptureStdout();
  bool read = l.load_map(map, 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(read) << map;
  // Reading only fills the records in levelObjects; this second pass turns each record into an
  // object, so it must follow load_map.
  for (obj2load& r : l.levelObjects) l.load(&r);
  return out;
}

// Deletes what the loader's lists point to, objects before the models and textures they refer to.
// The lists keep the old pointers, so the loader's objects must not be used afterwards.
void release(LevelLoader& l) {
  for (SceneObject* o : l.allObjects) delete o;
  for (MD2Loader* m : l.models) delete m;
  for (Texture* t : l.textures) delete t;
}

TEST(ShippedContent, MissionsReadCleanAndWriteBackTheSame) {
  ShippedData data;
  Mission m;
  ASSERT_TRUE(m.load_mis());
  ASSERT_FALSE(m.missions.empty());
  // The streamed front() is evaluated only when the expectation fails, that is, when the list has
  // an entry, so an empty list is never asked for its first line.
  EXPECT_TRUE(m.ignoredLines.empty()) << m.ignoredLines.front();
  EXPECT_EQ(m.missions.size(), m.listedMissions);
  // Several missions can share one file; the set makes sure each file is written and compared
  // once.
  std::set<std::string> files;
  for (const mis& r : m.missions) files.insert(r.file);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    mis* first = nullptr;
    for (mis& r : m.missions)
      if (r.file == file && !first) first = &r;
    // Only the file's first mission is passed in, yet the comparison below expects all missions of
    // that file to come back, in the same order.
    ASSERT_TRUE(m.save_mis(file, first));
    Mission again;
    // The written file is fed line by line to a fresh Mission, which then holds this file's
    // missions alone. That is why index i in it pairs with before[i].
    for (const std::string& line : linesOf(readFile(file))) again.load_mis_logic(line, file);
    std::vector<const mis*> before;
    for (const mis& r : m.missions)
      if (r.file == file) before.push_back(&r);
    ASSERT_EQ(again.missions.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      const mis& a = *before[i];
      const mis& b = again.missions[i];
      EXPECT_EQ(a.name, b.name);
      EXPECT_EQ(a.map, b.map);
      EXPECT_EQ(a.lightSet, b.lightSet);
      EXPECT_EQ(a.hasNextLevel, b.hasNextLevel);
      // The next level is compared only when the flag is set, so a leftover value without the flag
      // does not count as a difference.
      if (a.hasNextLevel) {
        EXPECT_EQ(a.nextLevel, b.nextLevel);
      }
      EXPECT_EQ(a.campaign, b.campaign);
      EXPECT_EQ(a.unlocked, b.unlocked);
      EXPECT_EQ(a.saved, b.saved);
      EXPECT_EQ(a.briefing, b.briefing);
      EXPECT_EQ(a.objectives.locations, b.objectives.locations);
      EXPECT_EQ(a.objectives.biteTargets, b.objectives.biteTargets);
      EXPECT_EQ(a.objectives.itemCount, b.objectives.itemCount);
      EXPECT_EQ(a.objectives.bloodAmount, b.objectives.bloodAmount);
      EXPECT_EQ(a.objectives.hasObjectives, b.objectives.hasObjectives);
    }
  }
  // Runs after every mission file has been rewritten, so the full reload goes through both the new
  // list and the new files.
  ASSERT_TRUE(m.save_mislist());
  Mission relisted;
  ASSERT_TRUE(relisted.load_mis());
  EXPECT_EQ(relisted.missions.size(), m.missions.size());
}

TEST(ShippedContent, ListsReadClean) {
  ShippedData data;
  LevelLoader l;
  Camera cam;
  l.init(&cam);
  testing::internal::CaptureStdout();
  // The second argument selects what is read: 0 for a map, as in loadLevel, 1 for the texture list
  // and 2 for the model list.
  ASSERT_TRUE(l.load_map("Data/Textures/texlist.txt", 1));
  ASSERT_TRUE(l.load_map("Data/Models/md2list.txt", 2));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Unknown cmd"), std::string::npos);
  // Checked after the last line of both lists: a flag still set here would mean the reading ended
  // inside a block.
  EXPECT_FALSE(l.inBlock);
  EXPECT_TRUE(l.ignoredLines.empty()) << l.ignoredLines.front();
  EXPECT_FALSE(l.textureList.empty());
  EXPECT_FALSE(l.modelList.empty());
  for (const obj2load& r : l.textureList) EXPECT_TRUE(fs::exists(r.texture)) << r.texture;
  for (const obj2load& r : l.modelList) EXPECT_TRUE(fs::exists(r.model)) << r.model;
}

TEST(ShippedContent, MapsReadCleanAndWriteBackTheSame) {
  ShippedData data;
  Mission m;
  ASSERT_TRUE(m.load_mis());
  // Missions may share a map, so the set keeps each map to one round trip.
  std::set<std::string> maps;
  for (const mis& r : m.missions) maps.insert(r.map);
  ASSERT_FALSE(maps.empty());
  for (const std::string& map : maps) {
    SCOPED_TRACE(map);
    Camera cam;
    LevelLoader first;
    std::string out = loadLevel(first, cam, map);
    EXPECT_EQ(out.find("Unknown cmd"), std::string::npos) << out;
    EXPECT_FALSE(first.inBlock);
    EXPECT_TRUE(first.ignoredLines.empty()) << first.ignoredLines.front();
    EXPECT_EQ(first.players.size(), 1u);
    for (const obj2load& r : first.levelObjects) {
      EXPECT_TRUE(fs::exists(r.model)) << r.model;
      EXPECT_TRUE(fs::exists(r.texture)) << r.texture;
    }
    // save_map takes its target from mapFile. A new name leaves the copied map itself unchanged.
    first.mapFile = "Data/Level/check_written.txt";
    ASSERT_TRUE(first.save_map());
    const std::string written = readFile(first.mapFile);
    LevelLoader second;
    out = loadLevel(second, cam, "Data/Level/check_written.txt");
    EXPECT_EQ(out.find("Unknown cmd"), std::string::npos) << out;
    // This must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(second.allObjects.size(), first.allObjects.size());
    for (size_t i = 0; i < first.allObjects.size(); ++i) {
      SceneObject* a = first.allObjects[i];
      SceneObject* b = second.allObjects[i];
      EXPECT_EQ(a->name, b->name);
      EXPECT_EQ(a->model->name, b->model->name);
      EXPECT_EQ(a->texture->name, b->texture->name);
      EXPECT_EQ(a->isPlayer, b->isPlayer);
      // Positions pass through text and may be rounded, so they are compared within a small
      // tolerance instead of bit for bit.
      EXPECT_NEAR(a->getPosition().x, b->getPosition().x, 1e-4f);
      EXPECT_NEAR(a->getPosition().y, b->getPosition().y, 1e-4f);
      EXPECT_NEAR(a->getPosition().z, b->getPosition().z, 1e-4f);
      EXPECT_FLOAT_EQ(a->scale, b->scale);
      EXPECT_EQ(a->rotOnceYSet, b->rotOnceYSet);
      EXPECT_FLOAT_EQ(a->rotOnceY, b->rotOnceY);
      EXPECT_EQ(a->reflection.enabled, b->reflection.enabled);
      // Also guards the casts below: once the kinds agree, testing a alone is enough to cast both
      // objects.
      ASSERT_EQ(a->isPushingSceneObject(), b->isPushingSceneObject());
      if (a->isPushingSceneObject()) {
        for (int k = 0; k < 6; ++k)
          EXPECT_NEAR(static_cast<PushingSceneObject*>(a)->forceBox[k],
                      static_cast<PushingSceneObject*>(b)->forceBox[k], 1e-4f);
      }
    }
    second.mapFile = "Data/Level/check_again.txt";
    ASSERT_TRUE(second.save_map());
    // The second writing must match the first byte for byte. This catches rounding that drifts
    // with each save, and also changes in order or in fields that the loop above does not compare.
    EXPECT_EQ(readFile(second.mapFile), written);
    release(first);
    release(second);
  }
}

}  // namespace
