// CueLayout: what the level shows to help judge depth in third person: the open
// targets of the running mission (key locations, eggs, bite targets) that get a
// marker, the bite zones with how far the insect is from them, and where the
// insect's blob shadow lies. Plain rules, no drawing.
#pragma once

#include <vector>

#include "math/D3Vector.h"
#include "world/Objectives.h"

class CollisionDetection;
class PushingSceneObject;
class SceneObject;

class CueLayout {
 public:
  // What a marker stands for.
  enum Kind { kLocation = 0, kEgg = 1, kBite = 2 };

  // A marker floating above one open target.
  struct Marker {
    D3Vector position;  // where the marker hangs, above the top of the target's box
    int id = 0;         // the target's object id
    Kind kind = kLocation;
  };

  // The bite zone of a human with an open goal: its force box, drawn while the
  // insect is near so that the player sees how far it still is, and coloured by
  // whether flying in now is a bite (safe) or a touch that kills.
  struct Zone {
    float box[6] = {0, 0, 0, 0, 0, 0};  // world box: max x, y, z, then min x, y, z
    int id = 0;
    bool safe = false;  // frozen, or Zirpel Time runs and the human has not seen the insect
    // Neither sees nor hears the insect nor turns or walks after it: Zirpel Time
    // started now would freeze it.
    bool unaware = false;
    // The insect is strictly inside, as the creature logic and the mission test it.
    bool inside = false;
    float distance = 0;  // from the insect to the box, 0 inside or on it
    D3Vector toward;     // from the insect to the nearest point of the box
  };

  // The blob shadow on the surface under the insect.
  struct Shadow {
    bool visible = false;
    D3Vector centre;  // on the surface, lifted a hair along the normal
    D3Vector normal;  // unit, facing up
    float radius = 0;
    float alpha = 0;  // darkness at the centre, 0 to kShadowAlpha
  };

  static constexpr float kMarkerLift = 0.6f;     // gap between a target's top and its marker
  static constexpr float kShadowReach = 12.0f;   // height at which the shadow has faded out
  static constexpr float kShadowAlpha = 0.6f;    // darkness right under a walking insect
  static constexpr float kShadowRadius = 0.2f;   // radius on the surface
  static constexpr float kShadowGrowth = 0.02f;  // extra radius per unit of height
  static constexpr float kShadowLift = 0.02f;    // keeps the disc off the surface it lies on
  // Eggs that were taken sit far below the level.
  static constexpr float kTakenBelow = -100.0f;
  // A bite zone shows while the insect is at most this far outside it: most of a
  // room, as seen from behind the insect a human 15 units off looks near, but not
  // from a mission's start.
  static constexpr float kZoneReach = 20.0f;

  // Markers for every target of the objectives still to be reached, found or bitten,
  // in the order locations, eggs, bite targets, then the other humans while a blood
  // goal is open (each human once); objects are looked up by id.
  static std::vector<Marker> openTargets(const Objectives& objectives,
                                         const std::vector<SceneObject*>& objects);
  // The bite zones of the humans that carry a bite marker, for an insect at `insect`
  // (the point the box test uses), in the order of the markers.
  static std::vector<Zone> biteZones(const std::vector<Marker>& markers,
                                     const std::vector<PushingSceneObject*>& pushing,
                                     D3Vector insect, bool zirpelTime);
  // How far `p` lies outside the world box (0 inside or on it).
  static float outside(const float box[6], D3Vector p);
  // The point of the world box nearest to `p` (p itself inside).
  static D3Vector nearestPoint(const float box[6], D3Vector p);
  // `p` strictly inside the world box on all three axes (a point on a face is out).
  static bool inside(const float box[6], D3Vector p);
  // The zone the insect is in or, in none, the nearest one; null without zones.
  static const Zone* nearest(const std::vector<Zone>& zones);
  // The shadow of an insect at `insect`, on the nearest world surface straight below.
  static Shadow shadowFor(CollisionDetection& collision, D3Vector insect);
  // The shadow for an insect `height` above a surface hit at point with that normal.
  static Shadow shadowAt(D3Vector point, D3Vector normal, float height);
};
