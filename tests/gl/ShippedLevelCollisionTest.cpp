// The shipped levels with the real collision step: the insect flies straight at
// walls, floors and furniture from its start, at the speeds the game allows, and
// must never pass through a surface (open doorways are not surfaces).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/CollisionDetection.h"
#include "math/Camera.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"

namespace {

namespace fs = std::filesystem;

// Appended after the level's models, it sees the player where each sub-step
// left it. The step also tests the level's moving objects against the world
// models; only the player's touch sphere (the collision skin less a hundredth)
// is recorded.
class PathRecorder : public CollisionModel3D {
 public:
  std::vector<D3Vector> path;
  float playerRadius = 0.0f;
  void setTriangleNumber(int) override {}
  void addTriangle(float, float, float, float, float, float, float, float, float) override {}
  void addTriangle(const float*, const float*, const float*) override {}
  void finalize() override {}
  void setTransform(const float*) override {}
  bool collision(CollisionModel3D*, int, int, const float*) override { return false; }
  bool rayCollision(const float*, const float*, bool, float, float) override { return false; }
  bool sphereCollision(const float* c, float radius) override {
    if (radius == playerRadius) path.push_back(D3Vector(c[0], c[1], c[2]));
    return false;
  }
  bool getCollidingTriangles(float*, float*, bool) override { return false; }
  bool getCollisionPoint(float*, bool) override { return false; }
};

// A shipped level in the game menu's own loader and collision step.
struct ShippedLevel {
  ScratchDir dir;
  Camera cam;
  GameMenu game;
  LevelLoader& loader;
  CollisionDetection& cd;
  SceneObject* player = nullptr;
  PathRecorder* recorder = nullptr;
  SceneObject marker;  // stands for the recorder in the object list
  // Frames after which the camera was not where the player is, and the first one.
  int cameraSlips = 0;
  std::string firstSlip;

  explicit ShippedLevel(const std::string& map) : loader(*game.levelLoader), cd(game.collision) {
    game.camera = &cam;
    fs::copy(std::string(ZT_GAME_DIR) + "/Data", "Data", fs::copy_options::recursive);
    loader.init(&cam);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loader.load_map(map, 0)) << map;
    for (obj2load& r : loader.levelObjects) loader.load(&r);
    testing::internal::GetCapturedStdout();
    // The level start's collision set-up.
    for (SceneObject* o : loader.worldObjects)
      if (!o->isPlayer && o->creatureKind != 2) cd.genWorldCollisionModel(o, false);
    for (SceneObject* o : loader.nonWorldObjects) {
      if (o->isPlayer) continue;
      cd.genCollisionModel2(o);
      o->setCollisionMode(0, 1);
    }
    recorder = new PathRecorder;
    recorder->playerRadius = cd.skin - 0.01f;
    cd.worldModels.push_back(recorder);  // owned by the collision lists from here on
    cd.worldModelObjects.push_back(&marker);
    if (!loader.players.empty()) {
      player = loader.players[0];
      cam.setPosition(player->position);
      cd.genPlayerCollisionBox(player, &cam);
    }
  }

  ~ShippedLevel() {
    testing::internal::CaptureStdout();
    game.GMGC();
    testing::internal::GetCapturedStdout();
  }

  // One frame as the level loop runs it for the player: the controls move the
  // player and the camera with it, the level's collision step (which also holds
  // both above the floor) corrects them, the draw stores the position.
  D3Vector frame(D3Vector step) {
    D3Vector to = player->position + step;
    player->setPosition(to, false);
    cam.setPosition(to);
    game.doCD();
    if (cam.position.y != player->position.y && cameraSlips++ == 0)
      firstSlip = "camera at height " + std::to_string(cam.position.y) + ", player at " +
                  std::to_string(player->position.y);
    player->lastPosition = player->position;
    return player->position;
  }

  // The world model crossed by the straight way from a to b, or -1.
  int crossed(D3Vector a, D3Vector b) {
    D3Vector d = b - a;
    float len = d.length();
    if (!(len > 0)) return -1;
    d = d * (1 / len);
    float o[3] = {a.x, a.y, a.z}, dir[3] = {d.x, d.y, d.z};
    for (size_t i = 0; i < cd.worldModels.size(); ++i)
      if (cd.worldModels[i]->rayCollision(o, dir, false, 0, len)) return int(i);
    return -1;
  }
};

std::vector<std::string> shippedMaps() {
  std::vector<std::string> maps;
  for (const auto& e : fs::directory_iterator(std::string(ZT_GAME_DIR) + "/Data/Level"))
    if (e.path().extension() == ".txt")
      maps.push_back("Data/Level/" + e.path().filename().string());
  std::sort(maps.begin(), maps.end());
  return maps;
}

TEST(ShippedLevelCollision, TheInsectNeverPassesThroughTheLevel) {
  std::vector<std::string> maps = shippedMaps();
  ASSERT_FALSE(maps.empty());
  for (const std::string& map : maps) {
    SCOPED_TRACE(map);
    ShippedLevel level(map);
    ASSERT_NE(level.player, nullptr);
    ASSERT_FALSE(level.cd.worldModels.empty());
    D3Vector start = level.player->position;
    start.y = std::max(start.y, 0.5f);
    int contacts = 0;
    // Full flight speed (10 units a second) at 50 and at 8 frames a second.
    for (float speed : {0.2f, 1.25f})
      for (float height : {start.y, 1.0f, 3.0f})
        for (int heading = 0; heading < 24; ++heading)
          for (float dive : {0.0f, -0.6f, 1.0f}) {
            // dive 1 stands for walking: level steps with gravity pulling 0.2 a frame.
            bool walking = dive > 0;
            if (walking && height != start.y) continue;  // on foot the height is the floor's
            float a = float(heading) * 15.0f * 3.14159265f / 180.0f;
            D3Vector dir = *D3Vector(std::sin(a), walking ? 0 : dive, std::cos(a)).normalize();
            D3Vector fall(0, walking ? -0.2f : 0, 0);
            D3Vector begin(start.x, walking ? 0.15f : height, start.z);
            level.player->setPosition(begin, true);
            level.cam.setPosition(begin);
            D3Vector at = begin;
            for (int f = 0; f < 200; ++f) {
              level.player->collided = false;
              level.recorder->path.clear();
              D3Vector next = level.frame(dir * speed + fall);
              contacts += level.player->collided;
              // Every piece of the way the sub-steps took must be clear of surfaces.
              std::vector<D3Vector> way = {at};
              way.insert(way.end(), level.recorder->path.begin(), level.recorder->path.end());
              way.push_back(next);
              for (size_t k = 0; k + 1 < way.size(); ++k) {
                int hit = level.crossed(way[k], way[k + 1]);
                ASSERT_LT(hit, 0) << "passed through "
                                  << level.cd.worldModelObjects[hit]->model->name << " at frame "
                                  << f << " heading " << heading * 15 << " dive " << dive
                                  << " speed " << speed << " from " << way[k].x << "," << way[k].y
                                  << "," << way[k].z << " to " << way[k + 1].x << ","
                                  << way[k + 1].y << "," << way[k + 1].z << " piece " << k;
              }
              at = next;
            }
          }
    EXPECT_GT(contacts, 100) << "the flights must actually meet the level";
    EXPECT_EQ(level.cameraSlips, 0) << "the camera left the player: " << level.firstSlip;
  }
}

}  // namespace
