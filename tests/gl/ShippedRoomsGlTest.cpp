// The shipped rooms as a player meets them: closed on every side (ceiling, walls, the hall
// behind the door, glazed windows), every wall and ceiling lit under the light sets the
// missions use, and every model that is drawn with back faces culled shows a surface
// wherever it covers the screen (an open bowl seen from above included).
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "TestSupport.h"
#include "app/App.h"
#include "game/CollisionDetection.h"
#include "math/Camera.h"
#include "math/Light.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace fs = std::filesystem;

namespace {

const int kW = 160, kH = 120;

std::vector<std::string> shippedMaps() {
  std::vector<std::string> maps;
  for (const auto& e : fs::directory_iterator(fs::path(ZT_GAME_DIR) / "Data/Level"))
    if (e.path().extension() == ".txt")
      maps.push_back("Data/Level/" + e.path().filename().string());
  std::sort(maps.begin(), maps.end());
  return maps;
}

bool isRoom(const SceneObject* o) {
  return o->model && o->model->name.find("/Room/room_") != std::string::npos;
}
bool isHall(const SceneObject* o) {
  return o->model && o->model->name.find("/Room/hall") != std::string::npos;
}

// A point given in an object's own axes (y up) where the object stands, turned as drawn.
D3Vector placed(const SceneObject* o, float x, float y, float z) {
  float a = o->rotOnceYSet ? o->rotOnceY * 3.14159265f / 180.0f : 0.0f;
  return D3Vector(o->position.x + x * std::cos(a) + z * std::sin(a), o->position.y + y,
                  o->position.z - x * std::sin(a) + z * std::cos(a));
}

// A shipped level built the way the level start builds it, with the world's collision
// models, in its own copy of the game folder.
struct Level {
  ScratchDir dir;
  Camera cam;
  LevelLoader loader;
  CollisionDetection cd;
  size_t worldModels = 0;  // the first models of cd.worldModels: the level's world objects
  SceneObject* player = nullptr;

  explicit Level(const std::string& map) {
    fs::copy(fs::path(ZT_GAME_DIR) / "Data", "Data", fs::copy_options::recursive);
    loader.init(&cam);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loader.load_map(map, 0)) << map;
    for (obj2load& r : loader.levelObjects) loader.load(&r);
    testing::internal::GetCapturedStdout();
    for (SceneObject* o : loader.worldObjects)
      if (!o->isPlayer && o->creatureKind != 2) cd.genWorldCollisionModel(o, false);
    worldModels = cd.worldModels.size();
    for (SceneObject* o : loader.nonWorldObjects) {
      if (o->isPlayer) continue;
      cd.genCollisionModel2(o);
      o->setCollisionMode(0, 1);
    }
    if (!loader.players.empty()) {
      player = loader.players[0];
      cam.setPosition(player->position);
      cd.genPlayerCollisionBox(player, &cam);
    }
  }
  ~Level() {
    cd.clear();
    for (SceneObject* o : loader.allObjects) delete o;
    for (MD2Loader* m : loader.models) delete m;
    for (Texture* t : loader.textures) delete t;
  }
  // One frame of the player's flight as the level loop runs it: moved by the controls,
  // corrected by the collision step, held above the floor.
  D3Vector fly(D3Vector step) {
    D3Vector to = player->position + step;
    player->setPosition(to, false);
    cam.setPosition(to);
    cd.collidePlayerPerTriangle();
    D3Vector p = player->position;
    if (p.y < 0.15f) {
      p.y = 0.15f;
      player->setPosition(p, false);
      cam.setPosition(p);
    }
    player->lastPosition = player->position;
    return player->position;
  }
  SceneObject* find(bool (*what)(const SceneObject*)) {
    for (SceneObject* o : loader.allObjects)
      if (what(o)) return o;
    return nullptr;
  }
  // Points spread through the room (inside its walls, below its ceiling) and the hall.
  std::vector<D3Vector> insidePoints() {
    std::vector<D3Vector> pts;
    if (SceneObject* room = find(isRoom)) {
      BoundingBox b = room->getBBox(0, 1.0f);
      for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 5; ++k)
          for (float y : {1.0f, 6.0f, 11.5f})
            pts.push_back(D3Vector(b.minX + 2 + (b.maxX - b.minX - 4) * i / 4, y,
                                   b.minZ + 2 + (b.maxZ - b.minZ - 4) * k / 4));
    }
    if (SceneObject* hall = find(isHall))
      for (float x : {-4.5f, 0.0f, 4.5f})
        for (float z : {1.5f, 5.5f})
          for (float y : {1.0f, 11.5f}) pts.push_back(placed(hall, x, y, z));
    return pts;
  }
  // True when the ray from p along the unit direction d meets a world model within len.
  bool blocked(D3Vector p, D3Vector d, float len) {
    float o[3] = {p.x, p.y, p.z}, dir[3] = {d.x, d.y, d.z};
    for (size_t i = 0; i < worldModels; ++i)
      if (cd.worldModels[i]->rayCollision(o, dir, false, 0, len)) return true;
    return false;
  }
  // The world objects whose models the segment from a to b meets.
  std::vector<SceneObject*> met(D3Vector a, D3Vector b) {
    D3Vector d = b - a;
    float len = d.length();
    d = d * (1 / len);
    float o[3] = {a.x, a.y, a.z}, dir[3] = {d.x, d.y, d.z};
    std::vector<SceneObject*> hit;
    for (size_t i = 0; i < worldModels; ++i)
      if (cd.worldModels[i]->rayCollision(o, dir, false, 0, len))
        hit.push_back(cd.worldModelObjects[i]);
    return hit;
  }
};

// Whether the map gives its room block a colour of its own (L_AMB=): a room lit for one
// mission's mood (the attic at night), not meant to be seen under the other light sets.
bool roomColouredByMap(const std::string& map) {
  std::ifstream in(fs::path(ZT_GAME_DIR) / map);
  std::string line;
  bool inRoom = false;
  while (std::getline(in, line)) {
    if (line == "START" || line == "END") inRoom = false;
    if (line.rfind("MODEL=Data/Models/Room/room_", 0) == 0) inRoom = true;
    if (inRoom && line.rfind("L_AMB=", 0) == 0) return true;
  }
  return false;
}

// The light sets a map is played under: 0 and 1 (the room light and the red spot),
// unless the map colours its room for its own missions, and whatever its missions name.
std::set<int> lightSetsFor(const std::string& map) {
  std::set<int> sets;
  if (!roomColouredByMap(map)) sets = {0, 1};
  ScratchDir dir;
  fs::copy(fs::path(ZT_GAME_DIR) / "Data", "Data", fs::copy_options::recursive);
  Mission m;
  testing::internal::CaptureStdout();
  m.load_mis();
  testing::internal::GetCapturedStdout();
  for (const mis& r : m.missions)
    if (r.map == map) sets.insert(r.lightSet);
  return sets;
}

// Directions spread evenly over the sphere.
std::vector<D3Vector> sphereDirections(int n) {
  std::vector<D3Vector> dirs;
  const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
  for (int i = 0; i < n; ++i) {
    float y = 1 - 2 * (i + 0.5f) / n, r = std::sqrt(1 - y * y), a = golden * i;
    dirs.push_back(D3Vector(r * std::cos(a), y, r * std::sin(a)));
  }
  return dirs;
}

// Viewport, a perspective and a look-at from eye towards `at`; the fixed state the game sets.
void view(D3Vector eye, D3Vector at, double fov) {
  App::setFixedGlState();
  glViewport(0, 0, kW, kH);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fov, double(kW) / kH, 0.1, 500.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  D3Vector up =
      std::fabs((at - eye).y) > 0.9f * (at - eye).length() ? D3Vector(0, 0, -1) : D3Vector(0, 1, 0);
  gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, up.x, up.y, up.z);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<float> depths() { return FrameGrab::viewportDepths(); }

int covered(const std::vector<float>& d) {
  return int(std::count_if(d.begin(), d.end(), [](float z) { return z < 1.0f; }));
}

// Mean brightness (0..255) of the pixels something was drawn on.
double meanBrightness() {
  std::vector<float> d = depths();
  FrameGrab px = FrameGrab::viewport();
  double sum = 0;
  int n = 0;
  size_t i = 0;
  for (int y = px.top; y < px.top + px.height; ++y)
    for (int x = px.left; x < px.left + px.width; ++x)
      if (d[i++] < 1.0f) {
        sum += px.at(x, y).sum() / 3.0;
        ++n;
      }
  return n > kW * kH / 4 ? sum / n : -1;  // -1: the view did not face a surface
}

TEST(ShippedRooms, EveryWayOutOfARoomMeetsWallCeilingFloorOrGlass) {
  std::vector<std::string> maps = shippedMaps();
  ASSERT_GE(maps.size(), 8u);
  const std::vector<D3Vector> dirs = sphereDirections(160);
  for (const std::string& map : maps) {
    SCOPED_TRACE(map);
    Level level(map);
    ASSERT_NE(level.find(isRoom), nullptr);
    ASSERT_NE(level.find(isHall), nullptr) << "a hall behind the door";
    std::vector<D3Vector> pts = level.insidePoints();
    ASSERT_EQ(pts.size(), 75u + 12u);
    int open = 0;
    for (const D3Vector& p : pts)
      for (const D3Vector& d : dirs)
        if (!level.blocked(p, d, 100)) {
          if (++open <= 5)
            ADD_FAILURE() << "nothing from " << p.x << "," << p.y << "," << p.z << " towards "
                          << d.x << "," << d.y << "," << d.z;
        }
    EXPECT_EQ(open, 0);
  }
}

TEST(ShippedRooms, TheInsectFlyingUpStaysUnderTheCeiling) {
  // Straight and slanting climbs from all over the room and the hall, at full flight speed
  // at 50 and at 8 frames a second, with the real collision step: the ceiling holds.
  const D3Vector climbs[] = {D3Vector(0, 1, 0), D3Vector(0.5f, 1, 0), D3Vector(0, 1, -0.5f),
                             D3Vector(-0.7f, 0.7f, 0.3f)};
  for (const std::string& map : shippedMaps()) {
    SCOPED_TRACE(map);
    Level level(map);
    ASSERT_TRUE(level.player);
    std::vector<D3Vector> pts = level.insidePoints();
    for (size_t i = 0; i < pts.size(); ++i) {
      if (pts[i].y > 2) continue;  // from the floor up
      for (float speed : {0.2f, 1.25f})
        for (D3Vector c : climbs) {
          D3Vector step = c * (speed / c.length());
          level.player->setPosition(pts[i], true);
          level.cam.setPosition(pts[i]);
          D3Vector at = pts[i];
          for (int f = 0; f < 120; ++f) at = level.fly(step);
          EXPECT_LT(at.y, 13.0f) << "from " << pts[i].x << "," << pts[i].y << "," << pts[i].z
                                 << " climbing " << c.x << "," << c.y << "," << c.z << " at "
                                 << speed;
        }
    }
  }
}

TEST(ShippedRooms, WindowsFillRealHolesAndTheirGlassHoldsTheInsect) {
  // Each window fills a hole of the wall: from inside, the way to any point of its glass
  // (clear of the bars) meets the window and nothing else, just past its frame the wall
  // goes on, and the insect flying straight at the glass stays in the room.
  int windows = 0;
  for (const std::string& map : shippedMaps()) {
    SCOPED_TRACE(map);
    Level level(map);
    SceneObject* room = level.find(isRoom);
    ASSERT_TRUE(room && level.player);
    BoundingBox b = room->getBBox(0, 1.0f);
    D3Vector centre((b.minX + b.maxX) / 2, 6, (b.minZ + b.maxZ) / 2);
    for (SceneObject* w : level.loader.allObjects) {
      if (!w->model || w->model->name.find("/window.md2") == std::string::npos) continue;
      ++windows;
      // The window's own depth axis, pointing into the room.
      D3Vector in = placed(w, 0, 0, 1) - w->position;
      auto along = [&](D3Vector p) {
        D3Vector d = p - w->position;
        return d.innerProduct(&in);
      };
      float side = along(centre) > 0 ? 1.0f : -1.0f;
      auto depth = [&](D3Vector p) { return side * along(p); };
      D3Vector eye = placed(w, 0, 2.5f, 3 * side);
      for (float gx : {-2.2f, -1.0f, 1.0f, 2.2f})
        for (float gy : {0.8f, 1.8f, 3.3f, 4.2f}) {
          D3Vector glass = placed(w, gx, gy, 0);
          D3Vector beyond = eye + (glass - eye) * 2.0f;
          std::vector<SceneObject*> hit = level.met(eye, beyond);
          EXPECT_EQ(hit.size(), 1u) << "towards glass " << gx << "," << gy;
          if (!hit.empty()) {
            EXPECT_EQ(hit[0], w) << "towards glass " << gx << "," << gy;
          }
        }
      // Just beyond the frame on each side the wall goes on: the hole is no larger.
      const float rim[4][2] = {{-3.4f, 2.5f}, {3.4f, 2.5f}, {0.5f, -0.4f}, {0.5f, 5.4f}};
      for (const auto& r : rim) {
        D3Vector edge = placed(w, r[0], r[1], 0);
        std::vector<SceneObject*> hit = level.met(eye, eye + (edge - eye) * 2.0f);
        EXPECT_NE(std::find(hit.begin(), hit.end(), room), hit.end())
            << "past the frame at " << r[0] << "," << r[1];
      }
      for (float gx : {-1.5f, 1.5f}) {
        level.player->setPosition(eye, true);
        level.cam.setPosition(eye);
        D3Vector step = placed(w, gx, 1.8f, 0) - eye;
        step = step * (0.2f / step.length());  // full flight speed at 50 frames a second
        D3Vector at = eye;
        for (int f = 0; f < 100; ++f) at = level.fly(step);
        EXPECT_GT(depth(at), 0.0f) << "flew out through the glass towards " << gx;
      }
    }
  }
  EXPECT_GE(windows, 20);
}

TEST(ShippedRooms, NoPixelLooksOutOfTheHouseUpwardsOrThroughTheDoor) {
  // Every object of the level drawn as the game draws it: wherever the eye inside looks,
  // up at the ceiling, round the walls or through the door standing ajar, some surface
  // (glass included) covers every pixel; an uncovered one shows the sky or the lawn.
  for (const std::string& map : shippedMaps()) {
    SCOPED_TRACE(map);
    Level level(map);
    SceneObject* room = level.find(isRoom);
    SceneObject* hall = level.find(isHall);
    SceneObject* door = nullptr;
    for (SceneObject* o : level.loader.allObjects)
      if (o->model && o->model->name.find("/door.md2") != std::string::npos) door = o;
    ASSERT_TRUE(room && hall && door);
    BoundingBox b = room->getBBox(0, 1.0f);
    D3Vector centre((b.minX + b.maxX) / 2, 0, (b.minZ + b.maxZ) / 2);
    D3Vector doorway = placed(hall, 0, 5, -1.5f);  // just inside the room, before the door
    std::vector<D3Vector> eyes = {centre + D3Vector(0, 3, 0), centre + D3Vector(0, 11, 0),
                                  D3Vector(b.minX + 2, 6, b.maxZ - 2),
                                  D3Vector(b.maxX - 2, 2, b.minZ + 2), doorway};
    std::vector<D3Vector> dirs = {D3Vector(0.2f, 1, 0.1f), D3Vector(1, 0.6f, 0),
                                  D3Vector(-1, 0.6f, 0),   D3Vector(0, 0.6f, 1),
                                  D3Vector(0, 0.6f, -1),   D3Vector(1, 0, 1)};
    for (const D3Vector& eye : eyes) {
      std::vector<D3Vector> looks;
      for (const D3Vector& d : dirs) looks.push_back(eye + d);
      looks.push_back(placed(hall, 0, 5, 5));  // through the door into the hall
      looks.push_back(placed(hall, 3, 9, 5));
      looks.push_back(placed(hall, -3, 2, 5));
      for (const D3Vector& at : looks) {
        view(eye, at, 90);
        for (SceneObject* o : level.loader.allObjects)
          if (!o->isPlayer) o->render_glcmd(0);
        int holes = kW * kH - covered(depths());
        EXPECT_EQ(holes, 0) << "from " << eye.x << "," << eye.y << "," << eye.z << " towards "
                            << at.x << "," << at.y << "," << at.z;
      }
    }
  }
}

TEST(ShippedRooms, EveryWallAndCeilingIsLitUnderEveryLightSetInUse) {
  // The room and the hall alone, seen square-on from inside, wall by wall: lit, each
  // surface keeps a good part of the brightness it has with lighting off (its paper as
  // painted); a wall lit by ambient light alone keeps about a quarter.
  struct Look {
    bool inHall;
    float x, y, z;  // the point looked at, in the room's or the hall's own axes
  };
  const Look looks[] = {{false, 30, 6, 0},   {false, -30, 6, 0},   {false, 0, 6, 30},
                        {false, 0, 6, -30},  {false, 0, 30, 0},    {true, 0, 6, 30},
                        {true, 30, 6, 3.5f}, {true, -30, 6, 3.5f}, {true, 0, 6, -30},
                        {true, 0, 30, 3.5f}};
  bool allWhite = false;  // light set -1 is in use somewhere
  for (const std::string& map : shippedMaps())
    for (int set : lightSetsFor(map)) {
      allWhite = allWhite || set == -1;
      SCOPED_TRACE(map + " light set " + std::to_string(set));
      Level level(map);
      SceneObject* room = level.find(isRoom);
      SceneObject* hall = level.find(isHall);
      ASSERT_TRUE(room && hall);
      BoundingBox b = room->getBBox(0, 1.0f);
      D3Vector centre((b.minX + b.maxX) / 2, 5, (b.minZ + b.maxZ) / 2);
      for (const Look& l : looks) {
        D3Vector eye = l.inHall ? placed(hall, 0, 5, 3.5f) : centre;
        D3Vector at = l.inHall ? placed(hall, l.x, l.y, l.z) : centre + D3Vector(l.x, l.y, l.z);
        double shown[2];
        for (int lit = 0; lit < 2; ++lit) {
          view(eye, at, 60);
          Light light;
          if (lit) {
            light.init(set);
            light.draw();
          } else {
            glDisable(GL_LIGHTING);
          }
          room->render_glcmd(0);
          hall->render_glcmd(0);
          shown[lit] = meanBrightness();
          if (lit) {
            testing::internal::CaptureStdout();
            light.disableLights();
            testing::internal::GetCapturedStdout();
          }
        }
        SCOPED_TRACE(testing::Message() << (l.inHall ? "hall" : "room") << " towards " << l.x << ","
                                        << l.y << "," << l.z);
        ASSERT_GT(shown[0], 20) << "the view faces the painted surface";
        EXPECT_GT(shown[1], 0.5 * shown[0]) << "lit " << shown[1] << " unlit " << shown[0];
      }
    }
  glEnable(GL_LIGHTING);
  EXPECT_TRUE(allWhite) << "no mission uses light set -1";
}

TEST(ShippedModels, CulledModelsShowASurfaceWhereverTheyCoverTheScreen) {
  // Drawn with back faces culled (every model whose definition does not turn culling off),
  // a model must cover the same pixels as drawn two-sided, from every side: a surface seen
  // only from its back (the inside of an open bowl from above) is missing otherwise.
  ScratchDir dir;
  fs::copy(fs::path(ZT_GAME_DIR) / "Data", "Data", fs::copy_options::recursive);
  const std::vector<D3Vector> sides = sphereDirections(26);
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator("Data/Models")) {
    if (e.path().extension() != ".md2" || !fs::exists(e.path().string() + ".ini")) continue;
    if (readFile(e.path().string() + ".ini").find("\nNOBFC") != std::string::npos) continue;
    std::string path = e.path().string();
    SCOPED_TRACE(path);
    MD2Loader m;
    ASSERT_TRUE(m.loadModel(path.c_str(), false));
    m.calculate_boundingBox(false);
    SceneObject o;
    D3Vector origin(0, 0, 0);
    o.init(&m, nullptr, &origin, 1.0f);
    BoundingBox b = o.getBBox(0, 1.0f);
    D3Vector c((b.maxX + b.minX) / 2, (b.maxY + b.minY) / 2, (b.maxZ + b.minZ) / 2);
    float size = std::max({b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ});
    for (const D3Vector& s : sides) {
      int shown[2];
      for (int culled = 0; culled < 2; ++culled) {
        view(c + s * (size * 1.6f), c, 50);
        glDisable(GL_LIGHTING);
        o.backfaceCulling = culled == 1;
        o.render_glcmd(0);
        shown[culled] = covered(depths());
      }
      ASSERT_GT(shown[0], 50) << "the model is in view";
      EXPECT_LE(shown[0] - shown[1], std::max(3, shown[0] / 400))
          << "seen from " << s.x << "," << s.y << "," << s.z;
    }
    ++checked;
  }
  glEnable(GL_LIGHTING);
  EXPECT_GE(checked, 15);
}

}  // namespace
