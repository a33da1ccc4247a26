// The level's collision steps on small hand-made models: the player's sub-steps
// and push-out, thin walls at speed, frozen and moving creatures, moving objects
// against the world and each other, the line-of-sight marks and the frame maps.
// Sections: hand-made models and levels; player steps; moving objects; line of sight; frame models
// and the surface below; broad phase and frame models made on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Md2Builder.h"
#include "TestSupport.h"
#include "game/CollisionDetection.h"
#include "math/Camera.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"

namespace {

using Tri = std::array<float, 9>;  // world corners of an unturned object at the origin
using Frame = std::vector<Tri>;

// An MD2 model whose frames hold the given triangles. The draw maps model (x, y, z)
// to world (y, z, x); corners must be multiples of 0.5 within [-64, 63.5].
std::unique_ptr<MD2Loader> modelOf(const std::vector<Frame>& frames,
                                   const std::string& set = "still") {
  Md2Builder b;
  b.st = {{0, 0}};
  size_t tris = frames.empty() ? 0 : frames[0].size();
  for (size_t t = 0; t < tris; ++t)
    b.tris.push_back({{uint16_t(3 * t), uint16_t(3 * t + 1), uint16_t(3 * t + 2)}, {0, 0, 0}});
  for (size_t f = 0; f < frames.size(); ++f) {
    Md2Frame fr;
    char num[8];
    std::snprintf(num, sizeof num, "%03d", int(f % 999) + 1);
    fr.name = set + num;
    for (int a = 0; a < 3; ++a) fr.scale[a] = 0.5f, fr.translate[a] = -64;
    for (const Tri& t : frames[f])
      for (int k = 0; k < 3; ++k) {
        float wx = t[3 * k], wy = t[3 * k + 1], wz = t[3 * k + 2];
        float m[3] = {wz, wx, wy};
        uint8_t q[3];
        for (int a = 0; a < 3; ++a) q[a] = uint8_t(std::lround((m[a] + 64) * 2));
        fr.vertices.push_back({q[0], q[1], q[2], 0});
      }
    b.frames.push_back(fr);
  }
  auto model = std::make_unique<MD2Loader>();
  std::vector<unsigned char> bytes = b.bytes();
  EXPECT_TRUE(model->loadFromMemory(bytes.data(), bytes.size()));
  model->calculate_boundingBox(false);
  return model;
}

// A square in the plane z = c spanning x, y in [-h, h], two triangles wound one way.
Frame wallZ(float c, float h) {
  return {{-h, -h, c, h, -h, c, h, h, c}, {-h, -h, c, h, h, c, -h, h, c}};
}
// A square in the plane y = c spanning x, z in [-h, h].
Frame floorY(float c, float h) {
  return {{-h, c, -h, -h, c, h, h, c, h}, {-h, c, -h, h, c, h, h, c, -h}};
}
Frame reversed(Frame f) {
  for (Tri& t : f) std::swap_ranges(t.begin(), t.begin() + 3, t.begin() + 3);
  return f;
}

// ---- hand-made models and levels ----

struct Placed {
  std::unique_ptr<MD2Loader> model;
  SceneObject object;
  Placed(std::unique_ptr<MD2Loader> m, D3Vector at, float scale = 1) : model(std::move(m)) {
    object.init(model.get(), nullptr, &at, scale);
    object.setAnims(model->animations, int(model->animations.size()));
  }
};

// A kit model that only records where it was asked about spheres.
class RecordingModel : public CollisionModel3D {
 public:
  std::vector<D3Vector>* centres;
  explicit RecordingModel(std::vector<D3Vector>* c) : centres(c) {}
  void setTriangleNumber(int) override {}
  void addTriangle(float, float, float, float, float, float, float, float, float) override {}
  void addTriangle(const float*, const float*, const float*) override {}
  void finalize() override {}
  void setTransform(const float*) override {}
  bool collision(CollisionModel3D*, int, int, const float*) override { return false; }
  bool rayCollision(const float*, const float*, bool, float, float) override { return false; }
  bool sphereCollision(const float* c, float) override {
    centres->push_back(D3Vector(c[0], c[1], c[2]));
    return false;
  }
  bool getCollidingTriangles(float*, float*, bool) override { return false; }
  bool getCollisionPoint(float*, bool) override { return false; }
};

struct Level {
  ScratchDir dir;
  Camera cam;
  SceneObject player;
  CollisionDetection cd;
  std::vector<std::unique_ptr<Placed>> objects;
  Level() {
    D3Vector start(0, 1, 0);
    player.init(nullptr, nullptr, &start, 1);
    player.isPlayer = true;
    cam.setPosition(start);
    cd.genPlayerCollisionBox(&player, &cam);
  }
  SceneObject& world(const std::vector<Frame>& frames, D3Vector at = D3Vector()) {
    objects.push_back(std::make_unique<Placed>(modelOf(frames), at));
    objects.back()->object.isWorld = true;
    cd.genWorldCollisionModel(&objects.back()->object, false);
    return objects.back()->object;
  }
  SceneObject& moving(const std::vector<Frame>& frames, D3Vector at = D3Vector(), float scale = 1) {
    objects.push_back(std::make_unique<Placed>(modelOf(frames, "walk"), at, scale));
    SceneObject& o = objects.back()->object;
    cd.genCollisionModel2(&o);
    o.setCollisionMode(0, 1);
    return o;
  }
  // One frame: the player was at `from` when last drawn and the controls moved it to `to`.
  D3Vector fly(D3Vector from, D3Vector to) {
    player.setPosition(from, true);
    player.setPosition(to, false);
    cam.setPosition(to);
    cd.collidePlayerPerTriangle();
    return player.position;
  }
};

float dist(D3Vector a, D3Vector b) { return (a - b).length(); }

// ---- player steps ----

TEST(PlayerStep, SubStepsCoverTheMovementInPiecesOfAtMost013) {
  struct Case {
    float move;
    std::vector<float> ends;  // distances from the last position of each test
  } cases[] = {
      {0.0f, {}},
      {0.1f, {0.1f}},
      {0.13f, {0.13f}},
      {0.26f, {0.13f, 0.26f}},
      {1.0f, {0.13f, 0.26f, 0.39f, 0.52f, 0.65f, 0.78f, 0.91f, 1.0f}},
  };
  for (const Case& c : cases) {
    Level level;
    std::vector<D3Vector> centres;
    level.cd.worldModels.push_back(new RecordingModel(&centres));
    level.cd.worldModelObjects.push_back(&level.player);
    D3Vector last(2, 3, 4), dir = *D3Vector(1, -2, 2).normalize();
    D3Vector to = last + dir * c.move;
    D3Vector end = level.fly(last, to);
    SCOPED_TRACE(testing::Message() << "movement " << c.move);
    ASSERT_EQ(centres.size(), c.ends.size());
    for (size_t i = 0; i < centres.size(); ++i) {
      EXPECT_NEAR(dist(centres[i], last), c.ends[i], 1e-5f) << "test " << i;
      EXPECT_NEAR(dist(centres[i], last + dir * c.ends[i]), 0, 1e-5f) << "off the line";
    }
    EXPECT_EQ(end.x, to.x);  // without contacts the step ends exactly where the controls put it
    EXPECT_EQ(end.y, to.y);
    EXPECT_EQ(end.z, to.z);
    EXPECT_EQ(level.cam.getPosition().x, to.x);
    EXPECT_EQ(level.player.lastPosition.x, last.x) << "the last position is left alone";
  }
}

TEST(PlayerStep, IsPushedToTheSkinDistanceFromEitherSideAndEitherWinding) {
  struct Case {
    const char* name;
    bool flip;
    float fromY, toY, restY;
  } cases[] = {
      {"falling onto the floor", false, 0.5f, 0.05f, 0.15f},
      {"falling onto a floor wound the other way", true, 0.5f, 0.05f, 0.15f},
      {"rising into it from below", false, -0.5f, -0.05f, -0.15f},
      {"rising from below, other winding", true, -0.5f, -0.05f, -0.15f},
      {"a slow settle", false, 0.2f, 0.1f, 0.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level level;
    Frame f = floorY(0, 8);
    SceneObject& floor = level.world({c.flip ? reversed(f) : f});
    D3Vector end = level.fly(D3Vector(1, c.fromY, 1), D3Vector(1.05f, c.toY, 1));
    EXPECT_NEAR(end.y, c.restY, 1e-4f);
    EXPECT_NEAR(level.cam.getPosition().y, c.restY, 1e-4f);
    EXPECT_EQ(level.player.lastPosition.y, end.y);
    EXPECT_TRUE(level.player.collided);
    EXPECT_TRUE(floor.collided);
    // Resting at the skin distance, a small slide along the floor touches nothing.
    level.player.collided = floor.collided = false;
    D3Vector slid = level.fly(end, end + D3Vector(0.1f, 0, 0));
    EXPECT_FALSE(level.player.collided);
    EXPECT_FLOAT_EQ(slid.x, end.x + 0.1f);
    EXPECT_FLOAT_EQ(slid.y, end.y);
  }
}

TEST(PlayerStep, SlidesAlongAWallInsteadOfSticking) {
  Level level;
  level.world({wallZ(0, 10)});
  D3Vector end = level.fly(D3Vector(0, 1, 0.3f), D3Vector(1, 1, -0.2f));
  EXPECT_NEAR(end.z, 0.15f, 1e-3f);
  EXPECT_GT(end.x, 0.6f) << "the sideways part of the movement is kept";
}

TEST(PlayerStep, WalkingIntoASlantedWallSlidesAlongIt) {
  // The floor and a wall standing across the way are separate models, so each frame
  // the floor's push meets the wall. The wall stands on the floor line from a to b.
  struct Case {
    const char* name;
    float ax, az, bx, bz;
    float slideBelowZ;
  } cases[] = {
      {"at 45 degrees", 12, -10, -8, 10, -2.0f},
      {"almost square to the way", 2, -10, 0, 10, -0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level level;
    level.world({floorY(0, 20)});
    level.world({{{c.ax, 0, c.az, c.ax, 8, c.az, c.bx, 8, c.bz},
                  {c.ax, 0, c.az, c.bx, 8, c.bz, c.bx, 0, c.bz}}});
    D3Vector at(-2, 0.15f, 0);
    level.player.setPosition(at, true);
    for (int f = 0; f < 100; ++f) {
      D3Vector next = at + D3Vector(0.1f, -0.33f, 0);  // walking +x under gravity
      level.player.setPosition(next, false);
      level.cam.setPosition(next);
      level.cd.collidePlayerPerTriangle();
      D3Vector p = level.player.position;
      if (p.y < 0.15f) p.y = 0.15f;
      level.player.setPosition(p, true);
      level.cam.setPosition(p);
      at = p;
    }
    // Which side of the wall line the player is on: the start's side.
    auto side = [&](D3Vector p) {
      return (c.bx - c.ax) * (p.z - c.az) - (c.bz - c.az) * (p.x - c.ax);
    };
    EXPECT_NEAR(at.y, 0.15f, 1e-3f);
    EXPECT_GT(side(at) * side(D3Vector(-2, 0, 0)), 0) << "never behind the wall";
    EXPECT_LT(at.z, c.slideBelowZ) << "slid along the wall instead of sticking where it met it";
  }
}

TEST(PlayerStep, NeverTunnelsThroughAThinWall) {
  for (bool flip : {false, true})
    for (float speed : {0.14f, 0.3f, 0.9f, 2.0f, 5.0f, 12.0f})
      for (float slant : {0.0f, 0.5f, 2.0f}) {
        Level level;
        level.world({flip ? reversed(wallZ(0, 30)) : wallZ(0, 30)});
        D3Vector from(0.3f, 1, 0.2f);
        D3Vector dir = *D3Vector(slant, 0.1f, -1).normalize();
        D3Vector end = level.fly(from, from + dir * speed);
        SCOPED_TRACE(testing::Message()
                     << "speed " << speed << " slant " << slant << " flip " << flip);
        EXPECT_GT(end.z, 0.14f);
        EXPECT_TRUE(std::isfinite(end.x) && std::isfinite(end.y));
        // And back again from the other side.
        Level back;
        back.world({flip ? reversed(wallZ(0, 30)) : wallZ(0, 30)});
        D3Vector other(0.3f, 1, -0.2f);
        D3Vector ret = back.fly(other, other + D3Vector(-dir.x, dir.y, -dir.z) * speed);
        EXPECT_LT(ret.z, -0.14f);
      }
}

TEST(PlayerStep, OnlyFrozenCreaturesBlockWithTheFrameTheyFroze) {
  // Frame 0 is a wall at z = 0, frame 1 a wall at z = -2 (the creature moved).
  struct Case {
    const char* name;
    bool stopPending, stopped;
    int frozenFrame;
    float blockedAtZ;  // NAN: not blocked
  } cases[] = {
      {"moving", false, false, 1, NAN},
      {"stopping at frame 0", true, false, 0, 0.15f},
      {"stopped at frame 1", false, true, 1, -1.85f},
      {"stopped past the last frame", false, true, 7, -1.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level level;
    SceneObject& human = level.moving({wallZ(0, 10), wallZ(-2, 10)}, D3Vector(0, 0, 0));
    human.stopPending = c.stopPending;
    human.stopped = c.stopped;
    human.frozenFrame = c.frozenFrame;
    D3Vector end = level.fly(D3Vector(0, 1, 1), D3Vector(0, 1, -3));
    if (std::isnan(c.blockedAtZ)) {
      EXPECT_FLOAT_EQ(end.z, -3);
      EXPECT_FALSE(human.collided);
    } else {
      EXPECT_NEAR(end.z, c.blockedAtZ, 1e-3f);
      EXPECT_TRUE(human.collided);
      EXPECT_TRUE(level.player.collided);
    }
  }
}

TEST(PlayerStep, APushOutTheFarSideOfAThinSlabStopsShortOfItsNearSide) {
  // A slab 0.1 thick between z = -0.1 and z = 0; the player came from z = 0.3 and
  // stands inside, nearer the far face, which is the one reported.
  Level level;
  Frame slab = wallZ(0, 10), back = reversed(wallZ(-0.1f, 10));
  slab.insert(slab.end(), back.begin(), back.end());
  level.world({slab});
  level.player.setPosition(D3Vector(0, 1, 0.3f), true);
  level.player.setPosition(D3Vector(0, 1, -0.07f), false);
  level.cam.setPosition(level.player.position);
  const Tri& far = slab[2];
  std::copy(far.begin(), far.end(), level.cd.triangle);
  level.cd.playerResponse(level.cd.worldModels[0], 0.15f);
  EXPECT_NEAR(level.player.position.z, 0.15f, 1e-4f);
  EXPECT_NEAR(level.cam.getPosition().z, 0.15f, 1e-4f);
  EXPECT_EQ(level.player.lastPosition.z, level.player.position.z);
}

// A model with surfaces only on the way from the player's last position: hits at
// the given distances along any ray that starts there, the nearest only if asked.
class SurfacesAhead : public RecordingModel {
 public:
  D3Vector from;
  std::vector<float> at;
  D3Vector hit;
  SurfacesAhead(std::vector<D3Vector>* c, D3Vector f, std::vector<float> a)
      : RecordingModel(c), from(f), at(std::move(a)) {}
  bool rayCollision(const float* o, const float* d, bool closest, float lo, float hi) override {
    if (dist(D3Vector(o[0], o[1], o[2]), from) > 1e-6f) return false;
    std::vector<float> in;
    for (float t : at)
      if (t >= lo && t <= hi) in.push_back(t);
    if (in.empty()) return false;
    float t = closest ? *std::min_element(in.begin(), in.end()) : in.back();
    hit = from + D3Vector(d[0], d[1], d[2]) * t;
    return true;
  }
  bool getCollisionPoint(float* p, bool) override {
    p[0] = hit.x, p[1] = hit.y, p[2] = hit.z;
    return true;
  }
};

TEST(PlayerStep, TheWayBackFromAPushStopsBeforeTheNearestSurfaceAndNotBehindTheStart) {
  struct Case {
    const char* name;
    std::vector<float> surfaces;  // distances from the last position along the way
    float endZ;
  } cases[] = {
      {"one surface on the way", {0.3f}, 0.85f},
      {"the nearer of two, whatever order the kit finds them in", {0.3f, 0.6f}, 0.85f},
      {"a surface closer than the skin: stay where it was", {0.05f}, 1.0f},
      {"nothing on the way", {}, 0.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level level;
    std::vector<D3Vector> centres;
    D3Vector last(0, 1, 1);
    SurfacesAhead model(&centres, last, c.surfaces);
    level.player.setPosition(last, true);
    level.player.setPosition(D3Vector(0, 1, 0.2f), false);
    level.cam.setPosition(level.player.position);
    float facingUpZ[9] = {1, 0, 0, 0, 0, 0, 0, 1, 0};  // normal (t1 - t2) x (t3 - t2) = +z
    std::copy(facingUpZ, facingUpZ + 9, level.cd.triangle);
    level.cd.playerResponse(&model, 0.15f);
    EXPECT_NEAR(level.player.position.z, c.endZ, 1e-5f);
    EXPECT_NEAR(level.cam.getPosition().z, c.endZ, 1e-5f);
    EXPECT_EQ(level.player.lastPosition.z, level.player.position.z);
  }
}

TEST(PlayerStep, APushOffOneModelNeverCarriesThePlayerIntoAnother) {
  // A wall at z = 0 and, set into it, a model whose touched face looks into the wall:
  // its push would put the player behind the wall.
  Level level;
  level.world({wallZ(0, 10)});
  std::vector<D3Vector> centres;
  SurfacesAhead insert(&centres, D3Vector(0, 1, 0.15f), {});
  level.player.setPosition(D3Vector(0, 1, 0.15f), true);
  level.player.setPosition(D3Vector(0, 1, 0.1f), false);
  level.cam.setPosition(level.player.position);
  float facingIntoWall[9] = {0, 1, 0, 0, 0, 0, 1, 0, 0};  // normal -z
  std::copy(facingIntoWall, facingIntoWall + 9, level.cd.triangle);
  level.cd.playerResponse(&insert, 0.15f);
  EXPECT_NEAR(level.player.position.z, 0.15f, 1e-5f);
  EXPECT_NEAR(level.cam.getPosition().z, 0.15f, 1e-5f);
}

TEST(PlayerStep, ADegenerateContactTriangleMovesNothing) {
  Level level;
  level.world({floorY(0, 4)});
  D3Vector at(1, 2, 3);
  level.player.setPosition(at, true);
  level.cam.setPosition(at);
  float line[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  std::copy(line, line + 9, level.cd.triangle);
  level.cd.playerResponse(level.cd.worldModels[0], 0.15f);
  EXPECT_EQ(level.player.position.x, at.x);
  EXPECT_EQ(level.player.position.y, at.y);
  EXPECT_EQ(level.cam.getPosition().z, at.z);
}

// ---- moving objects ----

TEST(MovingObjects, AnObjectRunningIntoTheWorldReturnsToItsSafePosition) {
  struct Case {
    const char* name;
    D3Vector at;
    bool translating, returns;
  } cases[] = {
      {"walking into a wall", D3Vector(0, 2, 0.3f), true, true},
      {"standing in a wall", D3Vector(0, 2, 0.3f), false, true},
      {"walking in the open", D3Vector(0, 2, 5), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level level;
    level.world({wallZ(0, 10)});
    SceneObject& bird = level.moving({floorY(0, 0.5f)}, D3Vector(0, 2, 3));
    bird.sphere.radius = 1;
    bird.sphere.offset = D3Vector();
    D3Vector points[2] = {c.at, D3Vector(0, 2, -5)};
    if (c.translating) bird.translate(points, 2, 1, false);
    bird.setPosition(c.at, false);
    level.cd.collideObjectsWithWorld();
    if (c.returns) {
      EXPECT_FLOAT_EQ(bird.position.z, 3);
      EXPECT_FALSE(bird.isTranslating());
    } else {
      EXPECT_FLOAT_EQ(bird.position.z, 5);
      EXPECT_TRUE(bird.isTranslating());
    }
    // With a single moving object the pass still ends by refreshing its safe position.
    EXPECT_FLOAT_EQ(bird.safePosition.z, bird.position.z);
  }
}

TEST(MovingObjects, CollidingObjectsJumpBackOnlyIfTheyFollowAPath) {
  struct Case {
    bool firstMoves, secondMoves;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstMoves << c.secondMoves);
    Level level;
    std::vector<Frame> cube = {{{-1, 0, -1, 1, 0, -1, 1, 2, 1}}};
    SceneObject& a = level.moving(cube, D3Vector(0, 0, 0));
    SceneObject& b = level.moving(cube, D3Vector(10, 0, 0));
    D3Vector path[2] = {D3Vector(), D3Vector(20, 0, 0)};
    if (c.firstMoves) a.translate(path, 2, 1, false);
    if (c.secondMoves) b.translate(path, 2, 1, false);
    a.setPosition(D3Vector(4.5f, 0, 0), false);
    b.setPosition(D3Vector(5, 0, 0), false);  // the boxes now overlap
    level.cd.collideObjects();
    EXPECT_FLOAT_EQ(a.position.x, c.firstMoves ? 0.0f : 4.5f);
    EXPECT_FLOAT_EQ(b.position.x, c.secondMoves ? 10.0f : 5.0f);
    EXPECT_FLOAT_EQ(a.safePosition.x, a.position.x);
    EXPECT_FLOAT_EQ(b.safePosition.x, b.position.x);
  }
}

TEST(MovingObjects, BoxesStandUprightAroundTheirObjects) {
  // A tall thin creature, 8 high and 1 wide: side by side they are apart, one above
  // the other's head they touch.
  struct Case {
    D3Vector second;
    bool touch;
  } cases[] = {{D3Vector(3, 0, 0), false},
               {D3Vector(0, 0, 3), false},
               {D3Vector(0.5f, 6, 0), true},
               {D3Vector(0.8f, 0, 0.8f), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.second.x << "," << c.second.y << "," << c.second.z);
    Level level;
    std::vector<Frame> tall = {{{-0.5f, 0, -0.5f, 0.5f, 8, 0.5f, 0.5f, 0, -0.5f}}};
    level.moving(tall, D3Vector(0, 0, 0));
    SceneObject& b = level.moving(tall, D3Vector(20, 0, 0));
    D3Vector path[2] = {D3Vector(), D3Vector(30, 0, 0)};
    b.translate(path, 2, 1, false);
    b.setPosition(c.second, false);
    level.cd.collideObjects();
    EXPECT_EQ(b.position.x == 20, c.touch);
  }
}

// ---- line of sight ----

TEST(LineOfSight, FlagsExactlyTheWorldObjectsOnTheSegment) {
  Level level;
  SceneObject& between = level.world({wallZ(0, 2)});
  SceneObject& beside = level.world({wallZ(0, 2)}, D3Vector(10, 0, 0));
  SceneObject& behind = level.world({wallZ(-8, 2)});
  D3Vector eye(0, 0, 3), view(0, 0, -1);
  struct Case {
    float length;
    bool between, behind;
  } cases[] = {{5, true, false}, {12, true, true}, {2, false, false}, {0, false, false}};
  for (const Case& c : cases) {
    level.cd.checkIntersection(&eye, &view, c.length);
    EXPECT_EQ(between.occludesCamera, c.between) << c.length;
    EXPECT_EQ(behind.occludesCamera, c.behind) << c.length;
    EXPECT_FALSE(beside.occludesCamera) << c.length;
  }
}

// ---- frame models and the surface below ----

TEST(FrameModels, AreSharedPerModelAndScaleAndNeverWrittenPastTheMap) {
  Level level;
  std::vector<Frame> many(210, floorY(0, 1));
  auto model = modelOf(many, "fly");
  SceneObject a, b, c;
  for (SceneObject* o : {&a, &b, &c}) {
    D3Vector at;
    o->init(model.get(), nullptr, &at, o == &c ? 2.0f : 1.0f);
    o->setAnims(model->animations, int(model->animations.size()));
    level.cd.genCollisionModel2(o);
  }
  ASSERT_EQ(level.cd.frameModelSets.size(), 2u);
  EXPECT_EQ(level.cd.setIndex, (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(level.cd.frameModelSets[0].size(), 200u) << "frames past the map get no model";
  EXPECT_EQ(level.cd.frameMaps[0].size(), 200u);
  EXPECT_EQ(level.cd.frameMaps[0][199], 199);
  EXPECT_EQ(level.cd.objectBoxes.size(), 3u);
  EXPECT_TRUE(fileExists("error.txt")) << "the skipped frames are reported";
  // A frozen frame beyond the map is clamped, not read out of range.
  a.stopped = true;
  a.frozenFrame = 205;
  D3Vector end = level.fly(D3Vector(0.2f, 0.5f, 0.2f), D3Vector(0.2f, 0.05f, 0.2f));
  EXPECT_NEAR(end.y, 0.15f, 1e-3f);
  level.cd.clear();
  EXPECT_TRUE(level.cd.frameModelSets.empty() && level.cd.dynamicObjects.empty() &&
              level.cd.objectBoxes.empty() && level.cd.setIndex.empty() &&
              level.cd.frameMaps.empty() && level.cd.worldModels.empty());
  EXPECT_EQ(level.cd.player, &level.player) << "the player stays registered";
}

TEST(SurfaceBelow, FindsTheWorldOrACreatureAtTheFrameItShows) {
  // Frame 0 has its top at y = 2, frame 1 at y = 3 (a back that rises as it walks).
  struct Case {
    const char* name;
    bool stopped, animating;
    int frozenFrame, currentFrame;
    D3Vector from;
    float surfaceY;
  } cases[] = {
      {"frozen at frame 0", true, false, 0, 1, D3Vector(0.5f, 5, 0.5f), 2},
      {"walking, showing frame 1", false, true, 0, 1, D3Vector(0.5f, 5, 0.5f), 3},
      {"standing still at frame 1", false, false, 1, 0, D3Vector(0.5f, 5, 0.5f), 3},
      {"beside the creature", false, true, 0, 1, D3Vector(3, 5, 0), 0},
      {"under the creature's top", false, true, 0, 1, D3Vector(0.5f, 1.5f, 0.5f), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level level;
    level.world({floorY(0, 20)});
    SceneObject& human = level.moving({floorY(2, 1), floorY(3, 1)});
    human.stopped = c.stopped;
    human.animating = c.animating;
    human.frozenFrame = c.frozenFrame;
    ASSERT_FALSE(human.anims.empty());
    human.anims[0].current = c.currentFrame;
    D3Vector point, normal;
    ASSERT_TRUE(level.cd.surfaceBelow(c.from, 10, &point, &normal));
    EXPECT_NEAR(point.y, c.surfaceY, 1e-4f);
    EXPECT_NEAR(point.x, c.from.x, 1e-4f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-4f);
  }
  // Out of reach, nothing.
  Level level;
  level.world({floorY(0, 20)});
  D3Vector point, normal;
  EXPECT_FALSE(level.cd.surfaceBelow(D3Vector(0, 5, 0), 4.5f, &point, &normal));
  EXPECT_TRUE(level.cd.surfaceBelow(D3Vector(0, 5, 0), 5.5f, &point, &normal));
}

// ---- broad phase and frame models made on demand ----

// Forwards everything to a kit model but gives no world box, so the collision steps
// must test it against everything: with every model wrapped, a level runs the steps
// as if there were no broad phase at all.
class Unbounded : public CollisionModel3D {
 public:
  explicit Unbounded(CollisionModel3D* m) : inner(m) {}
  ~Unbounded() override { delete inner; }
  void setTriangleNumber(int n) override { inner->setTriangleNumber(n); }
  void addTriangle(float a, float b, float c, float d, float e, float f, float g, float h,
                   float i) override {
    inner->addTriangle(a, b, c, d, e, f, g, h, i);
  }
  void addTriangle(const float* a, const float* b, const float* c) override {
    inner->addTriangle(a, b, c);
  }
  void finalize() override { inner->finalize(); }
  void setTransform(const float* m) override { inner->setTransform(m); }
  bool collision(CollisionModel3D* other, int depth, int time, const float* t) override {
    auto* wrapped = dynamic_cast<Unbounded*>(other);
    return inner->collision(wrapped ? wrapped->inner : other, depth, time, t);
  }
  bool rayCollision(const float* o, const float* d, bool closest, float lo, float hi) override {
    return inner->rayCollision(o, d, closest, lo, hi);
  }
  bool sphereCollision(const float* c, float r) override { return inner->sphereCollision(c, r); }
  bool getCollidingTriangles(float* t1, float* t2, bool model) override {
    return inner->getCollidingTriangles(t1, t2, model);
  }
  bool getCollisionPoint(float* p, bool model) override {
    return inner->getCollisionPoint(p, model);
  }
  CollisionModel3D* inner;
};

// A level of many small walls, floors and crates spread over 80 x 80 units, with
// creatures walking paths through it; the same in every instance.
struct Scattered {
  Level level;
  std::vector<SceneObject*> walkers;
  explicit Scattered(bool everyModel) {
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    level.world({floorY(0, 40)});
    for (int i = 0; i < 120; ++i) {
      D3Vector at(float(next(160)) * 0.5f - 40, float(next(8)) * 0.5f,
                  float(next(160)) * 0.5f - 40);
      float h = 0.5f + 0.5f * float(next(6));
      switch (next(3)) {
        case 0:
          level.world({wallZ(0, h)}, at);
          break;
        case 1:
          level.world({floorY(h, h)}, at);
          break;
        default:
          level.world({wallZ(h, h), wallZ(-h, h), reversed(floorY(h, h))}, at);
      }
    }
    std::vector<Frame> body = {{{-0.5f, 0, -0.5f, 0.5f, 2, 0.5f, 0.5f, 0, -0.5f}}};
    for (int i = 0; i < 24; ++i) {
      D3Vector at(float(next(140)) * 0.5f - 35, 0, float(next(140)) * 0.5f - 35);
      SceneObject& w = level.moving(body, at);
      w.sphere.radius = 0.6f;
      w.sphere.offset = D3Vector(0, 1, 0);
      D3Vector path[2] = {at, at + D3Vector(float(next(21)) - 10, 0, float(next(21)) - 10)};
      w.translate(path, 2, 1, true);
      walkers.push_back(&w);
    }
    if (!everyModel) return;
    for (CollisionModel3D*& m : level.cd.worldModels) m = new Unbounded(m);
    for (CollisionModel3D*& m : level.cd.objectBoxes) m = new Unbounded(m);
  }
};

TEST(BroadPhase, EveryStepEndsAsIfEveryModelWereTested) {
  Scattered fast(false), full(true);
  int contacts = 0, returns = 0, occluded = 0, shortened = 0, surfaces = 0;
  D3Vector last(0, 1, 0);
  for (int frame = 0; frame < 400; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    // The creatures step along their paths (the draw would), then the moving passes run.
    for (Scattered* s : {&fast, &full}) {
      for (SceneObject* w : s->walkers) {
        if (!w->isTranslating()) continue;
        D3Vector to = w->pathPoints[w->pathIndex] - w->position;
        float d = to.length();
        if (d < 0.3f) {
          w->pathIndex = (w->pathIndex + 1) % w->pathCount;
          continue;
        }
        w->setPosition(w->position + to * (0.3f / d), false);
      }
      s->level.cd.collideObjectsWithWorld();
      s->level.cd.collideObjects();
    }
    for (size_t i = 0; i < fast.walkers.size(); ++i) {
      ASSERT_EQ(fast.walkers[i]->position.x, full.walkers[i]->position.x) << "walker " << i;
      ASSERT_EQ(fast.walkers[i]->position.z, full.walkers[i]->position.z) << "walker " << i;
      ASSERT_EQ(fast.walkers[i]->isTranslating(), full.walkers[i]->isTranslating());
    }
    // The insect weaves low through the level at up to 0.6 a frame.
    double t = frame * 0.02;
    D3Vector to(float(30 * std::sin(t * 1.3)), float(1.2 + std::sin(t * 3.1)),
                float(30 * std::cos(t * 0.7)));
    fast.level.player.collided = full.level.player.collided = false;
    D3Vector a = fast.level.fly(last, to), b = full.level.fly(last, to);
    ASSERT_EQ(a.x, b.x);
    ASSERT_EQ(a.y, b.y);
    ASSERT_EQ(a.z, b.z);
    ASSERT_EQ(fast.level.player.collided, full.level.player.collided);
    contacts += fast.level.player.collided;
    last = a;
    // The eye behind and above the insect: faded objects, the eye's clear distance, the shadow.
    D3Vector eye = a + D3Vector(0, 1.5f, 4), view = *(a - eye).normalize();
    float length = (a - eye).length();
    for (Scattered* s : {&fast, &full}) s->level.cd.checkIntersection(&eye, &view, length);
    for (size_t i = 0; i < fast.level.objects.size(); ++i) {
      bool f = fast.level.objects[i]->object.occludesCamera;
      ASSERT_EQ(f, full.level.objects[i]->object.occludesCamera) << "object " << i;
      occluded += f;
    }
    D3Vector back = *(eye - a).normalize();
    float cf = fast.level.cd.clearDistance(a, back, 4.3f, 0.2f, 0.1f);
    ASSERT_EQ(cf, full.level.cd.clearDistance(a, back, 4.3f, 0.2f, 0.1f));
    shortened += cf < 4.3f;
    D3Vector pf, nf, pa, na;
    bool below = fast.level.cd.surfaceBelow(a, 3, &pf, &nf);
    ASSERT_EQ(below, full.level.cd.surfaceBelow(a, 3, &pa, &na));
    if (below) {
      ASSERT_EQ(pf.y, pa.y);
    }
    surfaces += below;
  }
  for (size_t i = 0; i < fast.walkers.size(); ++i) returns += !fast.walkers[i]->isTranslating();
  // The run must have met every kind of contact, or it proves nothing.
  EXPECT_GT(contacts, 20);
  EXPECT_GT(returns, 3);
  EXPECT_GT(occluded, 20);
  EXPECT_GT(shortened, 20);
  EXPECT_GT(surfaces, 100);
}

TEST(BroadPhase, APushIntoAnotherModelsReachIsTestedThere) {
  // Two walls a narrow gap apart; the insect flies into the first from inside the gap,
  // whose push carries it within reach of the second, which it was not near before.
  for (float gap : {0.24f, 0.26f, 0.28f}) {
    SCOPED_TRACE(testing::Message() << "gap " << gap);
    D3Vector ends[2];
    bool touched[2];
    for (bool everyModel : {false, true}) {
      Level level;
      level.world({wallZ(0, 3)});
      SceneObject& second = level.world({reversed(wallZ(0, 3))}, D3Vector(0, 0, gap));
      if (everyModel)
        for (CollisionModel3D*& m : level.cd.worldModels) m = new Unbounded(m);
      ends[everyModel] = level.fly(D3Vector(0.5f, 1, gap - 0.02f), D3Vector(0.5f, 1, 0.05f));
      touched[everyModel] = second.collided;
    }
    EXPECT_TRUE(touched[1]) << "the case must reach the second wall";
    EXPECT_EQ(touched[0], touched[1]);
    EXPECT_EQ(ends[0].z, ends[1].z);
  }
}

TEST(FrameModels, AreMadeOnlyForTheFramesAStepAsksFor) {
  Level level;
  level.world({floorY(0, 20)});
  std::vector<Frame> frames;
  for (int f = 0; f < 6; ++f) frames.push_back(floorY(1 + 0.5f * f, 1));
  auto model = modelOf(frames, "walk");
  SceneObject a, b;  // one model at one scale: one set for both
  for (SceneObject* o : {&a, &b}) {
    D3Vector at(o == &a ? 0.0f : 10.0f, 0, 0);
    o->init(model.get(), nullptr, &at, 1);
    o->setAnims(model->animations, int(model->animations.size()));
    level.cd.genCollisionModel2(o);
    o->setCollisionMode(0, 1);
  }
  auto made = [&] {
    int n = 0;
    for (CollisionModel3D* m : level.cd.frameModelSets[0]) n += m != nullptr;
    return n;
  };
  ASSERT_EQ(level.cd.frameModelSets.size(), 1u);
  EXPECT_EQ(made(), 0) << "nothing is made at the level start";
  // A frozen creature far from the insect needs no model yet.
  b.stopped = true;
  b.frozenFrame = 4;
  level.fly(D3Vector(0.2f, 6, 0.2f), D3Vector(0.3f, 6, 0.2f));
  EXPECT_EQ(made(), 0);
  // Landing on it makes the frame it is frozen at, and only that one.
  D3Vector end = level.fly(D3Vector(10.2f, 4, 0.2f), D3Vector(10.2f, 3.05f, 0.2f));
  EXPECT_NEAR(end.y, 3.15f, 1e-3f) << "frame 4's top is at 3";
  EXPECT_EQ(made(), 1);
  // The other creature of the set, frozen at the same frame, uses that same model.
  a.stopped = true;
  a.frozenFrame = 4;
  end = level.fly(D3Vector(0.2f, 4, 0.2f), D3Vector(0.2f, 3.05f, 0.2f));
  EXPECT_NEAR(end.y, 3.15f, 1e-3f);
  EXPECT_EQ(made(), 1);
  // A shadow on a walking creature makes the frame it shows.
  a.stopped = false;
  a.animating = true;
  a.anims[0].current = 2;
  D3Vector point, normal;
  ASSERT_TRUE(level.cd.surfaceBelow(D3Vector(0.5f, 5, 0.5f), 10, &point, &normal));
  EXPECT_NEAR(point.y, 2, 1e-4f);
  EXPECT_EQ(made(), 2);
}

}  // namespace
