// The depth cues' rules without a window: which targets of a mission carry a
// marker as its objectives progress, and where the insect's blob shadow lies on
// hand-made floor, table-top and ramp meshes found by the downward ray.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "collision/include/CollisionModel3D.h"
#include "game/CollisionDetection.h"
#include "game/CueLayout.h"
#include "game/PushingSceneObject.h"
#include "render/SceneObject.h"

namespace {

// Objects without a model: each one's box collapses onto its position.
struct Level {
  // The pointers in objects aim into this vector, so it gets its full size in the constructor and
  // must not grow afterwards: a reallocation would leave every pointer dangling.
  std::vector<SceneObject> store;
  std::vector<SceneObject*> objects;
  explicit Level(int count) : store(static_cast<size_t>(count)) {
    // Ids start at 1 while indices start at 0, so id 5 is store[4] at (4, 1, -4). No two objects
    // share a position.
    for (int i = 0; i < count; ++i) {
      store[i].id = i + 1;
      store[i].position = D3Vector(static_cast<float>(i), 1.0f, -static_cast<float>(i));
      objects.push_back(&store[i]);
    }
  }
  // Works only for ids from 1 to count; there is no range check, and id 0 would wrap to a huge
  // index.
  SceneObject& byId(int id) { return store[static_cast<size_t>(id - 1)]; }
};

// Keeps the order of the markers, so comparing the result with an expected list checks their order
// as well as their ids.
std::vector<int> ids(const std::vector<CueLayout::Marker>& markers) {
  std::vector<int> out;
  for (const CueLayout::Marker& m : markers) out.push_back(m.id);
  return out;
}

struct TargetCase {
  const char* name;
  // Runs after the creature kinds are set and just before the targets are computed, so a case can
  // still move or alter objects.
  std::function<void(Objectives&, Level&)> setUp;
  std::vector<int> marked;
};

// Builds a whole new Objectives with one unreached flag per id. Assigning the result replaces
// every field, so a case that combines goals has to call this before setting the others.
Objectives locations(std::vector<int32_t> idsToReach) {
  Objectives o;
  o.hasObjectives = true;
  o.reachLocation = true;
  o.locationsDone = false;
  o.locations = idsToReach;
  o.locationReached.assign(idsToReach.size(), false);
  return o;
}

TEST(CueLayoutTargets, MarksWhatTheObjectivesStillAskFor) {
  // Objects 2 and 3 are eggs, 4 a human; 5 and 6 are key locations.
  const std::vector<TargetCase> cases = {
      {"every key location still open",
       [](Objectives& o, Level&) {
         o = locations({5, 6});
       },
       {5, 6}},
      {"a reached key location loses its marker",
       [](Objectives& o, Level&) {
         o = locations({5, 6});
         o.locationReached[0] = true;
       },
       {6}},
      {"all locations done switches the goal off",
       [](Objectives& o, Level&) {
         o = locations({5, 6});
         o.reachLocation = false;
       },
       {}},
      {"an id that names no object is skipped",
       [](Objectives& o, Level&) {
         o = locations({9, 6});
       },
       {6}},
      {"a progress list shorter than the goal counts as not reached",
       [](Objectives& o, Level&) {
         o = locations({5, 6});
         o.locationReached = {true};
       },
       {6}},
      {"eggs in the level while eggs are wanted",
       [](Objectives& o, Level&) {
         o.findItem = true;
         o.itemCount = 2;
         o.itemsDone = false;
       },
       {2, 3}},
      {"a taken egg lies far below and loses its marker",
       [](Objectives& o, Level& l) {
         o.findItem = true;
         o.itemCount = 2;
         o.itemsDone = false;
         l.byId(2).setPosition(D3Vector(0, -1000, 0), false);
       },
       {3}},
      {"no egg is marked once enough were found",
       [](Objectives& o, Level&) {
         o.findItem = true;
         o.itemCount = 1;
         o.itemsDone = true;
       },
       {}},
      {"a bite target not yet bitten",
       [](Objectives& o, Level&) {
         o.bite = true;
         o.biteDone = false;
         o.biteTargets = {4};
         o.bitten = {false};
       },
       {4}},
      {"a bitten human loses its marker before the goal notices",
       [](Objectives& o, Level& l) {
         o.bite = true;
         o.biteDone = false;
         o.biteTargets = {4};
         o.bitten = {false};
         l.byId(4).bitten = true;
       },
       {}},
      {"a bite already counted",
       [](Objectives& o, Level&) {
         o.bite = true;
         o.biteDone = false;
         o.biteTargets = {4, 1};
         o.bitten = {true, false};
       },
       {1}},
      {"an open blood goal marks the humans, its only source",
       [](Objectives& o, Level&) {
         o.bloodGoal = true;
         o.bloodAmount = 40;
         o.bloodDone = false;
       },
       {4}},
      {"a blood goal met marks nothing",
       [](Objectives& o, Level&) {
         o.bloodGoal = true;
         o.bloodAmount = 40;
         o.bloodDone = true;
       },
       {}},
      {"a blood goal beside a bite goal marks each human once, bite targets first",
       [](Objectives& o, Level& l) {
         o.bite = true;
         o.biteTargets = {5};
         o.bitten = {false};
         o.bloodGoal = true;
         o.bloodAmount = 40;
         o.bloodDone = false;
         l.byId(5).creatureKind = 0;
       },
       {5, 4}},
      {"a bitten human stays marked while blood is still wanted",
       [](Objectives& o, Level& l) {
         o.bite = true;
         o.biteTargets = {4};
         o.bitten = {true};
         o.bloodGoal = true;
         o.bloodAmount = 40;
         o.bloodDone = false;
         l.byId(4).bitten = true;
       },
       {4}},
      {"locations, then eggs, then bite targets",
       [](Objectives& o, Level&) {
         o = locations({6});
         o.findItem = true;
         o.itemCount = 1;
         o.itemsDone = false;
         o.bite = true;
         o.biteTargets = {4};
         o.bitten = {false};
       },
       {6, 2, 3, 4}},
  };
  for (const TargetCase& c : cases) {
    Level level(6);
    level.byId(2).creatureKind = 2;
    level.byId(3).creatureKind = 2;
    level.byId(4).creatureKind = 0;
    Objectives o;
    c.setUp(o, level);
    EXPECT_EQ(ids(CueLayout::openTargets(o, level.objects)), c.marked) << c.name;
  }
}

TEST(CueLayoutTargets, MarkerHangsAboveItsTarget) {
  Level level(6);
  std::vector<CueLayout::Marker> m = CueLayout::openTargets(locations({5}), level.objects);
  // Stops the test here on a wrong count, as the checks below read m[0].
  ASSERT_EQ(m.size(), 1u);
  D3Vector at = level.byId(5).position;
  EXPECT_EQ(m[0].kind, CueLayout::kLocation);
  EXPECT_FLOAT_EQ(m[0].position.x, at.x);
  EXPECT_FLOAT_EQ(m[0].position.z, at.z);
  EXPECT_GT(m[0].position.y, at.y);
}

// A kit model of the given world triangles, placed where they are.
CollisionModel3D* mesh(const std::vector<std::vector<float>>& tris) {
  CollisionModel3D* m = newCollisionModel3D(true);
  m->setTriangleNumber(static_cast<int>(tris.size()));
  // Each triangle is nine floats, x, y, z for three corners, so the corners start at offsets 0, 3
  // and 6.
  for (const std::vector<float>& t : tris) m->addTriangle(&t[0], &t[3], &t[6]);
  m->finalize();
  // The vertices are already in world coordinates, so the identity leaves them where they are.
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  m->setTransform(identity);
  return m;
}

// A square at height y over x, z in [-h, h]; `down` winds it to be seen from below.
std::vector<std::vector<float>> square(float y, float h, bool down) {
  std::vector<std::vector<float>> t = {{-h, y, -h, -h, y, h, h, y, h},
                                       {-h, y, -h, h, y, h, h, y, -h}};
  // Swapping the first two corners of each triangle reverses its winding, and so its normal,
  // without moving the square.
  if (down)
    for (auto& tri : t) std::swap_ranges(tri.begin(), tri.begin() + 3, tri.begin() + 3);
  return t;
}

class CueLayoutShadow : public ::testing::Test {
 protected:
  CollisionDetection cd;
  void SetUp() override {
    cd.worldModels.push_back(mesh(square(0.0f, 20.0f, false)));  // the floor
    cd.worldModels.push_back(mesh(square(3.0f, 1.0f, true)));    // a table top, wound downward
    // A ramp rising along +x from (14, 0) to (18, 2), over z in [-2, 2].
    cd.worldModels.push_back(
        mesh({{14, 0, -2, 14, 0, 2, 18, 2, 2}, {14, 0, -2, 18, 2, 2, 18, 2, -2}}));
  }
};

// The ramp climbs 2 over 4 units of x, so at x = 16 its surface is at y = 1. The floor also lies
// beneath the ramp and the table top, so those cases fail if a farther surface is picked. The
// table ends at x = 1, which puts x = 1.2 over bare floor.
TEST_F(CueLayoutShadow, LiesOnTheNearestSurfaceStraightBelow) {
  struct Case {
    const char* name;
    D3Vector insect;
    bool visible;
    float surfaceY;
  } cases[] = {
      {"walking on the floor", D3Vector(5, 0.15f, 5), true, 0.0f},
      {"high over the floor", D3Vector(5, 8, 5), true, 0.0f},
      {"over the table top", D3Vector(0.5f, 4, -0.5f), true, 3.0f},
      {"under the table top", D3Vector(0.5f, 2, -0.5f), true, 0.0f},
      {"just past the table's edge", D3Vector(1.2f, 4, 0), true, 0.0f},
      {"over the ramp", D3Vector(16, 3, 0), true, 1.0f},
      {"too high above the floor", D3Vector(5, CueLayout::kShadowReach + 1, 5), false, 0.0f},
      {"outside the room", D3Vector(40, 1, 40), false, 0.0f},
  };
  for (const Case& c : cases) {
    CueLayout::Shadow s = CueLayout::shadowFor(cd, c.insect);
    ASSERT_EQ(s.visible, c.visible) << c.name;
    // A hidden shadow is checked for visibility only; surfaceY means nothing in those cases.
    if (!s.visible) continue;
    EXPECT_NEAR(s.centre.x, c.insect.x, 0.03f) << c.name;
    EXPECT_NEAR(s.centre.z, c.insect.z, 0.03f) << c.name;
    // Lifted off the surface, but far less than the disc is wide.
    EXPECT_GT(s.centre.y, c.surfaceY) << c.name;
    EXPECT_LT(s.centre.y, c.surfaceY + 0.05f) << c.name;
    // Matters most for the table top, whose triangles face down: the shadow's normal must point up
    // whichever way the surface is wound.
    EXPECT_GT(s.normal.y, 0.5f) << c.name << ": the normal faces up";
    EXPECT_GT(s.alpha, 0.0f) << c.name;
  }
}

TEST_F(CueLayoutShadow, RampTiltsTheDiscAndHeightFadesIt) {
  // A slope of 2 over 4 gives the unit normal (-0.447, 0.894, 0), which satisfies the bounds
  // below.
  CueLayout::Shadow ramp = CueLayout::shadowFor(cd, D3Vector(16, 3, 0));
  ASSERT_TRUE(ramp.visible);
  // The ramp rises along +x, so its upper side faces up and back toward -x.
  EXPECT_LT(ramp.normal.x, -0.3f);
  EXPECT_NEAR(ramp.normal.z, 0.0f, 1e-4f);
  EXPECT_NEAR(ramp.normal.length(), 1.0f, 1e-4f);

  // Starting values that make the first pass demand an alpha below 1 and a radius above 0; after
  // that each height must be strictly fainter and wider than the one before.
  float lastAlpha = 1, lastRadius = 0;
  for (float y : {0.15f, 2.0f, 6.0f, 11.0f}) {
    CueLayout::Shadow s = CueLayout::shadowFor(cd, D3Vector(5, y, 5));
    ASSERT_TRUE(s.visible) << y;
    EXPECT_LT(s.alpha, lastAlpha) << y;
    EXPECT_GT(s.radius, lastRadius) << y;
    lastAlpha = s.alpha;
    lastRadius = s.radius;
  }
  EXPECT_GT(CueLayout::shadowFor(cd, D3Vector(5, 0.15f, 5)).alpha, 0.5f);
  // lastAlpha now holds the value for height 11, which is still visible but nearly faded out.
  EXPECT_LT(lastAlpha, 0.1f);
}

// Uses no fixture, so worldModels stays empty and the ray has nothing to hit.
TEST(CueLayoutShadowEmpty, NoWorldModelsNoShadow) {
  CollisionDetection cd;
  EXPECT_FALSE(CueLayout::shadowFor(cd, D3Vector(0, 1, 0)).visible);
}

}  // namespace

namespace {

// A human standing at z 10, its box spanning x -1..1, y 0..8, z 9..11.
struct Human {
  PushingSceneObject o;
  explicit Human(int id = 4, float x = 0) {
    o.id = id;
    o.creatureKind = 0;
    o.position = D3Vector(x, 0, 10);
    const float offsets[6] = {1, 8, 1, -1, 0, -1};
    std::copy(offsets, offsets + 6, o.forceBox);
  }
};

std::vector<CueLayout::Marker> biteMarkers(std::vector<int> ids) {
  std::vector<CueLayout::Marker> out;
  for (int id : ids) {
    CueLayout::Marker m;
    m.id = id;
    m.kind = CueLayout::kBite;
    out.push_back(m);
  }
  return out;
}

}  // namespace

// A human's bite zone shows near it and tells whether flying in now bites or kills:
// the same state the creature logic freezes by (Zirpel Time, not seen, or frozen),
// and whether the human is unaware of it, so that Zirpel Time started now would bite.
TEST(CueLayoutZones, ShowNearTheTargetAndTellABiteFromADeadlyTouch) {
  struct Case {
    const char* what;
    D3Vector insect;
    bool zirpelTime, seen, frozen;
    bool shown, safe;
    bool heard = false, unaware = true;
  };
  // The human's box spans x -1..1, y 0..8, z 9..11 (it stands at z 10).
  const Case cases[] = {
      {"behind it in Zirpel Time, unseen", D3Vector(0, 2, 13), true, false, false, true, true},
      {"inside it in Zirpel Time, unseen", D3Vector(0, 2, 10.5f), true, false, false, true, true},
      {"in Zirpel Time but seen", D3Vector(0, 2, 13), true, true, false, true, false, false, false},
      {"outside Zirpel Time, unaware", D3Vector(0, 2, 13), false, false, false, true, false},
      {"outside Zirpel Time, heard", D3Vector(0, 2, 13), false, false, false, true, false, true,
       false},
      {"frozen, after Zirpel Time ran out", D3Vector(0, 2, 13), false, true, true, true, true,
       false, false},
      // A human 15 units off looks near from behind the insect: its zone shows.
      {"15 units behind it", D3Vector(0, 4, 26), true, false, false, true, true},
      {"just within reach", D3Vector(0, 2, 11 + CueLayout::kZoneReach - 0.01f), true, false, false,
       true, true},
      {"beyond reach", D3Vector(0, 2, 11 + CueLayout::kZoneReach + 0.01f), true, false, false,
       false, false},
      {"far above, beyond reach", D3Vector(0, 8 + CueLayout::kZoneReach + 0.5f, 10), true, false,
       false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Human human;
    PushingSceneObject egg;
    human.o.reactionFlagA = c.seen;
    human.o.reactionFlagB = c.heard;
    human.o.stopped = c.frozen;
    egg.id = 2;
    egg.creatureKind = 2;
    egg.position = D3Vector(0, 0, 12);
    std::copy(human.o.forceBox, human.o.forceBox + 6, egg.forceBox);
    std::vector<CueLayout::Marker> markers = biteMarkers({2, 4});
    markers[0].kind = CueLayout::kEgg;  // an egg's marker never brings a zone
    std::vector<CueLayout::Zone> zones =
        CueLayout::biteZones(markers, {&egg, &human.o}, c.insect, c.zirpelTime);
    ASSERT_EQ(zones.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    EXPECT_EQ(zones[0].id, 4);
    EXPECT_EQ(zones[0].safe, c.safe);
    EXPECT_EQ(zones[0].unaware, c.unaware);
    const float world[6] = {1, 8, 11, -1, 0, 9};
    for (int k = 0; k < 6; k++) EXPECT_FLOAT_EQ(zones[0].box[k], world[k]) << k;
  }
}

// How far the insect is from the zone and which way, measured to the nearest point
// of the box, and inside only strictly, as the creature logic freezes by.
TEST(CueLayoutZones, MeasureTheWayFromTheInsectToTheBox) {
  struct Case {
    const char* what;
    D3Vector insect;
    bool inside;
    float distance;
    D3Vector toward;
  };
  const Case cases[] = {
      {"1.4 behind its back face", D3Vector(0, 4, 12.4f), false, 1.4f, D3Vector(0, 0, -1.4f)},
      {"above its top", D3Vector(0.5f, 10, 10), false, 2.0f, D3Vector(0, -2, 0)},
      {"off a corner: straight to it", D3Vector(4, 4, 15), false, 5.0f, D3Vector(-3, 0, -4)},
      {"below the floor of the box", D3Vector(0, -0.5f, 10), false, 0.5f, D3Vector(0, 0.5f, 0)},
      {"on its face: not in yet", D3Vector(0, 4, 11), false, 0.0f, D3Vector(0, 0, 0)},
      {"just inside", D3Vector(0, 4, 10.99f), true, 0.0f, D3Vector(0, 0, 0)},
      {"deep inside", D3Vector(0.5f, 1, 9.5f), true, 0.0f, D3Vector(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Human human;
    std::vector<CueLayout::Zone> zones =
        CueLayout::biteZones(biteMarkers({4}), {&human.o}, c.insect, true);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].inside, c.inside);
    EXPECT_NEAR(zones[0].distance, c.distance, 1e-4f);
    EXPECT_NEAR(zones[0].toward.x, c.toward.x, 1e-4f);
    EXPECT_NEAR(zones[0].toward.y, c.toward.y, 1e-4f);
    EXPECT_NEAR(zones[0].toward.z, c.toward.z, 1e-4f);
  }
}

// With two targets the HUD speaks of the one the insect is in, else the nearest,
// whichever comes first in the list.
TEST(CueLayoutZones, NearestPrefersTheOneTheInsectIsIn) {
  EXPECT_EQ(CueLayout::nearest({}), nullptr);
  struct Case {
    const char* what;
    D3Vector insect;
    int id;  // of the zone named
  };
  // Human 4's box spans x -1..1, human 5's x 0.5..2.5: they overlap.
  const Case cases[] = {
      {"nearer to the first", D3Vector(-0.5f, 4, 13), 4},
      {"nearer to the second", D3Vector(2.5f, 4, 13), 5},
      // Both 0 away, but a point on a face is not in.
      {"on the first's face, inside the second", D3Vector(1.0f, 4, 10), 5},
      {"on the second's face, inside the first", D3Vector(0.5f, 4, 10), 4},
  };
  for (const Case& c : cases) {
    for (const std::vector<int>& order : {std::vector<int>{4, 5}, std::vector<int>{5, 4}}) {
      SCOPED_TRACE(std::string(c.what) +
                   (order[0] == 4 ? ", first listed first" : ", second first"));
      Human first(4, 0), second(5, 1.5f);
      std::vector<CueLayout::Zone> zones =
          CueLayout::biteZones(biteMarkers(order), {&first.o, &second.o}, c.insect, true);
      ASSERT_EQ(zones.size(), 2u);
      const CueLayout::Zone* z = CueLayout::nearest(zones);
      ASSERT_NE(z, nullptr);
      EXPECT_EQ(z->id, c.id);
    }
  }
}
