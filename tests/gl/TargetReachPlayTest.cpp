// Every target of every shipped level is touched from several sides, on foot and
// in flight, with the real game steered by keys and pointer (the insect is only
// ever placed by the level start): an egg is taken, a key location reached and a
// bite target bitten whichever side the insect comes from, and nothing solid
// stops the insect before the target counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "TestSupport.h"
#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

enum class Kind { Location, Egg, Bite };
enum class Side { North, South, East, West, Above, Behind, Left, Right };
enum class Pace { OnFoot, Flying };

const char* sideName(Side s) {
  static const char* names[] = {"north", "south",  "east", "west",
                                "above", "behind", "left", "right"};
  return names[static_cast<int>(s)];
}

struct TargetCase {
  const char* mission;
  int id;  // the target's object id in the mission's map
  Kind kind;
  Side side;
  Pace pace;
  D3Vector via;  // a point on the floor to walk by first (round a partition), or (0, 0, 0)
  bool walledOff = false;  // a wall or furniture closes this side: it must stay closed
};
std::string caseName(const TargetCase& c) {
  std::string n = std::string(c.mission) + "_" + std::to_string(c.id) + "_" + sideName(c.side) +
                  (c.pace == Pace::OnFoot ? "_on_foot" : "_flying");
  n.erase(
      std::remove_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(ch) && ch != '_'; }),
      n.end());
  return n;
}
void PrintTo(const TargetCase& c, std::ostream* os) { *os << caseName(c); }

// Height of the flights to a raised target: under the walls' top, above furniture and pushers.
constexpr float kTransit = 12.4f;
// How far from the target's middle the approach starts.
constexpr float kApproach = 2.6f;

std::string where(GameDriver& d) {
  std::ostringstream s;
  D3Vector p = d.camera().position;
  s << "insect at (" << p.x << ", " << p.y << ", " << p.z << ")";
  if (d.player()) s << " blood " << d.player()->blood << " eggs " << d.player()->itemsFound;
  s << " status " << d.menu().missionStatus << "; messages:";
  for (const std::string& m : d.messagesSeen()) s << " [" << m << "]";
  return s.str();
}

// Middle of what is drawn of an object (its model's box at its place).
D3Vector visibleCentre(SceneObject* o) {
  BoundingBox b = o->getBBox(0, 1.0f);
  return D3Vector((b.maxX + b.minX) / 2, (b.maxY + b.minY) / 2, (b.maxZ + b.minZ) / 2);
}

bool inside(const BoundingBox& b, D3Vector p, float margin) {
  return p.x > b.minX - margin && p.x < b.maxX + margin && p.y > b.minY - margin &&
         p.y < b.maxY + margin && p.z > b.minZ - margin && p.z < b.maxZ + margin;
}

class TargetReach : public ::testing::TestWithParam<TargetCase> {
 protected:
  ScratchDir scratch;
  GameDriver d;
  SceneObject* target = nullptr;

  void SetUp() override {
    copyGameData();
    Mission m;
    m.load_mis();
    for (mis& r : m.missions) {
      if (!r.unlocked) {
        r.unlocked = true;
        ASSERT_TRUE(m.save_mis(r.file, &r));
      }
    }
    d.start();
    std::string why;
    ASSERT_TRUE(d.startMission(GetParam().mission, &why)) << why;
    target = d.objectById(GetParam().id);
    ASSERT_NE(target, nullptr);
  }

  bool counted() {
    const TargetCase& c = GetParam();
    MissionLogic* ml = d.missionLogic();
    switch (c.kind) {
      case Kind::Location:
        for (size_t i = 0; i < ml->objectives.locations.size(); i++)
          if (ml->objectives.locations[i] == c.id) return ml->objectives.locationReached[i];
        return false;
      case Kind::Egg:
        return d.player()->itemsFound > 0;
      case Kind::Bite:
        return target->bitten;
    }
    return false;
  }

  // Where an approach from `side` starts; false when a wall or furniture is there.
  bool approachPoint(D3Vector c, D3Vector* out) {
    const TargetCase& k = GetParam();
    D3Vector fwd = target->getViewingVector();
    D3Vector right(-fwd.z, 0, fwd.x);
    D3Vector dir;
    switch (k.side) {
      case Side::North:
        dir = D3Vector(0, 0, -1);
        break;
      case Side::South:
        dir = D3Vector(0, 0, 1);
        break;
      case Side::East:
        dir = D3Vector(1, 0, 0);
        break;
      case Side::West:
        dir = D3Vector(-1, 0, 0);
        break;
      case Side::Above:
        dir = D3Vector(0, 1, 0);
        break;
      case Side::Behind:
        dir = D3Vector(-fwd.x, 0, -fwd.z);
        break;
      case Side::Left:
        dir = right * -1.0f;
        break;
      case Side::Right:
        dir = right;
        break;
    }
    float reach = kApproach;
    if (k.kind == Kind::Bite) reach = 3.5f;  // outside the force box of a human
    D3Vector a = c + dir * reach;
    if (k.pace == Pace::OnFoot || k.kind == Kind::Bite) a.y = 0.15f;
    LevelLoader* l = d.loader();
    BoundingBox room = l->allObjects.front()->getBBox(0, 1.0f);
    const float wall = 0.9f;
    if (a.x < room.minX + wall || a.x > room.maxX - wall || a.z < room.minZ + wall ||
        a.z > room.maxZ - wall)
      return false;
    for (SceneObject* o : l->worldObjects) {
      BoundingBox b = o->getBBox(0, 1.0f);
      // The room and the floor hold the insect; furniture must not stand where it
      // starts, unless the target lies in that furniture's box too (under a table).
      if (o == l->allObjects.front() || o == target || b.maxY < 0.3f) continue;
      if (o->creatureKind != -1 || o->isPushingSceneObject()) continue;
      if (k.side == Side::Above) {
        // Nothing may stand over the target on the way down.
        for (float y = c.y + 1.0f; y < kTransit; y += 0.5f)
          if (inside(b, D3Vector(c.x, y, c.z), 0.3f)) return false;
      } else if (inside(b, a, 0.3f) && !inside(b, c, 0.0f)) {
        return false;
      }
    }
    // Descending by air happens outside any furniture (the target may lie under a table).
    entry = a;
    for (int step = 0; step < 6 && k.side != Side::Above; step++) {
      bool clear = true;
      for (SceneObject* o : l->worldObjects) {
        BoundingBox b = o->getBBox(0, 1.0f);
        if (o != l->allObjects.front() && o != target && b.maxY >= 0.3f && inside(b, entry, 0.3f))
          clear = false;
      }
      if (clear) break;
      entry = entry + dir;
    }
    *out = a;
    return true;
  }
  D3Vector entry;  // where the flight to the approach point comes down

  // Climbs (up true) or sinks in flight with the mouse buttons until height y.
  void liftTo(float y) {
    bool up = d.camera().position.y < y;
    d.mouseDown(up ? 0 : 2);
    for (int i = 0; i < 400; i++) {
      float p = d.camera().position.y;
      if (up ? p >= y : p <= y) break;
      d.frame();
    }
    d.mouseUp(up ? 0 : 2);
  }

  // Flies to a point and lets the glide after it die down, until the insect hovers near it.
  void settleAt(D3Vector p) {
    for (int i = 0; i < 4 && (p - d.camera().position).length() > 0.6f; i++) {
      ASSERT_TRUE(d.flyTo(p, 0.4f, 20)) << "on the way " << where(d);
      d.runUntil([&] { return d.player()->flySpeed == 0.0f; }, 150);
    }
  }

  // Whether a point is beyond the walls or inside a pusher (a detour must avoid both).
  bool occupied(D3Vector p) {
    LevelLoader* l = d.loader();
    BoundingBox room = l->allObjects.front()->getBBox(0, 1.0f);
    if (p.x < room.minX + 1 || p.x > room.maxX - 1 || p.z < room.minZ + 1 || p.z > room.maxZ - 1)
      return true;  // beyond the walls
    // Turned furniture keeps the box of its unturned model: only the pushers count here.
    for (PushingSceneObject* o : l->worldPushingObjects)
      if (o != target && inside(o->getBBox(0, 1.0f), p, 0.5f)) return true;
    return false;
  }

  // A level with humans in it is crossed silently on foot; any other by air.
  bool humansAbout() {
    for (SceneObject* o : d.loader()->allObjects)
      if (o->creatureKind == 0) return true;
    return false;
  }

  // On foot to `a`, round the target (never through it) and, for a human, by way
  // of a point well behind it, out of its sight.
  void walkRound(D3Vector c, D3Vector a) {
    std::vector<D3Vector> path;
    D3Vector via = GetParam().via;
    if (via.length() > 0) path.push_back(via);
    if (GetParam().kind == Kind::Bite) {
      D3Vector fwd = target->getViewingVector();
      path.push_back(D3Vector(c.x - fwd.x * 8, 0.15f, c.z - fwd.z * 8));
    }
    D3Vector from = path.empty() ? d.camera().position : path.back();
    D3Vector toA(a.x - c.x, 0, a.z - c.z), toFrom(from.x - c.x, 0, from.z - c.z);
    toA.normalize();
    // The side point nearer the start, a step beside the target across the approach.
    D3Vector perp(-toA.z, 0, toA.x);
    if (perp.innerProduct(&toFrom) < 0) perp = perp * -1.0f;
    auto beside = [&](float sign) {
      return D3Vector(c.x + perp.x * 4.5f * sign, 0.15f, c.z + perp.z * 4.5f * sign);
    };
    // Round the side nearer the start unless something stands there (a pusher).
    if (toA.innerProduct(&toFrom) < 0.5f * toFrom.length())
      path.push_back(occupied(beside(1)) && !occupied(beside(-1)) ? beside(-1) : beside(1));
    path.push_back(a);
    for (const D3Vector& p : path)
      ASSERT_TRUE(d.walkTo(p, 0.3f, 30))
          << "could not walk to (" << p.x << ", " << p.z << ") " << where(d);
  }

  // To the approach point: on foot where humans might hear a flight, else by air
  // over the furniture (landing for an approach on foot).
  void goTo(D3Vector c, D3Vector a) {
    if (humansAbout() && GetParam().side != Side::Above) {
      // Clear of the furniture below the approach point, then up to it only at the
      // last moment.
      walkRound(c, D3Vector(entry.x, 0.15f, entry.z));
      if (HasFatalFailure() || a.y < 0.5f) return;
      d.tap(' ');
      liftTo(a.y);
      settleAt(a);
      return;
    }
    d.tap(' ');  // take off
    liftTo(kTransit);
    settleAt(D3Vector(entry.x, kTransit, entry.z));
    if (HasFatalFailure()) return;
    liftTo(std::max(a.y, 1.0f));
    settleAt(D3Vector(entry.x, std::max(a.y, 1.0f), entry.z));
    if (HasFatalFailure()) return;
    settleAt(D3Vector(a.x, std::max(a.y, 1.0f), a.z));
    if (HasFatalFailure()) return;
    if (GetParam().pace == Pace::OnFoot || GetParam().kind == Kind::Bite) {
      d.tap(' ');  // land
      d.run(0.5);
    }
  }
};

TEST_P(TargetReach, TouchingTheTargetFromThisSideCounts) {
  const TargetCase& c = GetParam();
  D3Vector centre = visibleCentre(target);
  // A human's bite zone is its force box, which is centred on where it stands.
  if (c.kind == Kind::Bite) centre = D3Vector(target->position.x, centre.y, target->position.z);
  D3Vector a;
  const bool open = approachPoint(centre, &a);
  if (c.walledOff) {
    // Listed as closed: if the room changes and it opens, it joins the approaches.
    EXPECT_FALSE(open) << "this side is open now: take it off the walled-off list";
    return;
  }
  ASSERT_TRUE(open) << "this side is walled or furnished off: add it to the walled-off list";
  SCOPED_TRACE(::testing::Message()
               << "target at (" << centre.x << ", " << centre.y << ", " << centre.z << ") from ("
               << a.x << ", " << a.y << ", " << a.z << ")");
  goTo(centre, a);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(counted()) << "counted before the approach " << where(d);
  ASSERT_EQ(d.menu().missionStatus, -1) << where(d);

  bool ok = false;
  if (c.kind == Kind::Bite) {
    // From behind or the side in Zirpel Time, just inside the box, clear of the body.
    D3Vector in = centre + (a - centre) * (0.5f / 3.5f);
    in.y = 1.5f;
    d.lookAt(in);
    d.press(' ');
    d.release(' ');
    d.press('b');
    d.release('b');
    ok = d.flyTo(in, 0.0f, 5, [&] { return counted(); });
  } else if (c.side == Side::Above) {
    d.mouseDown(2);  // straight down
    ok = d.runUntil([&] { return counted(); }, 300);
    d.mouseUp(2);
  } else if (c.pace == Pace::OnFoot) {
    ok = d.walkTo(centre, 0.0f, 6, [&] { return counted(); });
  } else {
    if (d.ctrlMode() == Controls::kWalk) {
      d.tap(' ');
      liftTo(centre.y);
    }
    ok = d.flyTo(centre, 0.0f, 6, [&] { return counted(); });
  }
  EXPECT_TRUE(ok) << "not counted " << where(d);
  if (c.kind == Kind::Location) {
    EXPECT_TRUE(d.saw("You have reached a key location"));
  }
  EXPECT_NE(d.menu().missionStatus, 0) << where(d);
}

// Sides a wall or furniture closes (a bowl on a shelf against the wall, an egg under
// the bed, a person at a window close to a side wall): there is no approach to try, and
// each is checked to stay closed.
std::set<std::string> walledOffSides() {
  return {"Bedroom_15_above_flying",    "Bedroom_16_east_flying",     "Bedroom_17_above_flying",
          "Bedroom_17_south_flying",    "Bedroom_17_south_on_foot",   "Bedroom_18_north_flying",
          "Bedroom_18_north_on_foot",   "Bedroom_18_west_flying",     "Bedroom_18_west_on_foot",
          "GardenRoom_17_above_flying", "GardenRoom_17_west_flying",  "LivingRoom_13_north_flying",
          "LivingRoom_13_south_flying", "LivingRoom_14_north_flying", "Kitchen_18_north_flying",
          "ChildsRoom_6_east_flying",   "Bathroom_4_left_flying",     "Bathroom_5_right_flying",
          "AtticatNight_4_left_flying"};
}

std::vector<TargetCase> cases() {
  struct Target {
    const char* mission;
    int id;
    Kind kind;
    bool onFloor;
    D3Vector via = D3Vector();  // see TargetCase::via
    bool onFootOnly = false;    // humans near enough to hear any flight: walked to only
  };
  const Target targets[] = {
      {"Living Room", 13, Kind::Location, false},
      {"Living Room", 14, Kind::Location, false},
      {"Bedroom", 15, Kind::Egg, false},
      {"Bedroom", 16, Kind::Egg, false},
      {"Bedroom", 17, Kind::Egg, true},
      {"Bedroom", 18, Kind::Egg, true},
      {"Garden Room", 17, Kind::Egg, false, D3Vector(0.5f, 0.15f, -4)},
      {"Garden Room", 18, Kind::Egg, true},
      {"Garden Room", 19, Kind::Egg, true},
      {"Tiled Hall", 4, Kind::Bite, true},
      {"Garden Room", 4, Kind::Bite, true},
      {"Kitchen", 15, Kind::Egg, true},
      {"Kitchen", 16, Kind::Egg, true},
      {"Kitchen", 17, Kind::Egg, true},
      {"Kitchen", 18, Kind::Egg, false},
      {"Child's Room", 6, Kind::Location, false},
      {"Child's Room", 8, Kind::Egg, false},
      {"Conservatory", 7, Kind::Location, false},
      {"Conservatory", 15, Kind::Egg, true},
      {"Conservatory", 16, Kind::Egg, true},
      {"Conservatory", 17, Kind::Egg, true},
      {"Bathroom", 7, Kind::Egg, true, D3Vector(), true},
      {"Bathroom", 4, Kind::Bite, true},
      {"Bathroom", 5, Kind::Bite, true},
      {"Attic at Night", 8, Kind::Egg, true, D3Vector(), true},
      {"Attic at Night", 9, Kind::Egg, true, D3Vector(), true},
      {"Attic at Night", 4, Kind::Bite, true},
  };
  std::vector<TargetCase> v;
  for (const Target& t : targets) {
    if (t.kind == Kind::Bite) {
      for (Side s : {Side::Behind, Side::Left, Side::Right})
        v.push_back({t.mission, t.id, t.kind, s, Pace::Flying, t.via});
      continue;
    }
    for (Side s : {Side::North, Side::South, Side::East, Side::West, Side::Above}) {
      if (t.onFootOnly) break;
      // The Garden Room's sofa egg lies on the seat against the wall: its north and
      // south lie along the seat, under the back, and a human watches the room from the
      // north; it is reached from the open side and from above.
      D3Vector via = t.via;
      if (via.length() > 0 && (s == Side::North || s == Side::South)) continue;
      v.push_back({t.mission, t.id, t.kind, s, Pace::Flying, t.via});
    }
    if (t.onFloor)
      for (Side s : {Side::North, Side::South, Side::East, Side::West})
        v.push_back({t.mission, t.id, t.kind, s, Pace::OnFoot, t.via});
  }
  return v;
}

std::vector<TargetCase> markedCases() {
  std::vector<TargetCase> v = cases();
  const std::set<std::string> closed = walledOffSides();
  for (TargetCase& c : v) c.walledOff = closed.count(caseName(c)) > 0;
  return v;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, TargetReach, ::testing::ValuesIn(markedCases()),
                         [](const ::testing::TestParamInfo<TargetCase>& i) {
                           return caseName(i.param);
                         });

}  // namespace
