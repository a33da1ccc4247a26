// CueLayout: picks the open targets of the running mission that carry a marker and
// places the insect's blob shadow on the surface a downward ray finds.
#include "CueLayout.h"

#include <algorithm>
#include <cmath>

#include "CollisionDetection.h"
#include "SceneObject.h"

namespace {

SceneObject* byId(const std::vector<SceneObject*>& objects, int id) {
  for (SceneObject* o : objects)
    if (o && o->id == id) return o;
  return nullptr;
}

bool entryOn(const std::vector<bool>& flags, size_t i) { return i < flags.size() && flags[i]; }

// Above the middle of the object's box (frame 0), so tall and short targets alike
// carry the marker clear of their top.
CueLayout::Marker markerOver(SceneObject* o, CueLayout::Kind kind) {
  BoundingBox b = o->getBBox(0, 1.0f);
  CueLayout::Marker m;
  m.position =
      D3Vector((b.maxX + b.minX) / 2, b.maxY + CueLayout::kMarkerLift, (b.maxZ + b.minZ) / 2);
  m.id = o->id;
  m.kind = kind;
  return m;
}

}  // namespace

std::vector<CueLayout::Marker> CueLayout::openTargets(const Objectives& objectives,
                                                      const std::vector<SceneObject*>& objects) {
  std::vector<Marker> out;
  if (objectives.reachLocation) {
    for (size_t i = 0; i < objectives.locations.size(); ++i) {
      if (entryOn(objectives.locationReached, i)) continue;
      SceneObject* o = byId(objects, objectives.locations[i]);
      if (o) out.push_back(markerOver(o, kLocation));
    }
  }
  if (objectives.findItem && !objectives.itemsDone) {
    for (SceneObject* o : objects)
      if (o && o->creatureKind == 2 && o->position.y > kTakenBelow)
        out.push_back(markerOver(o, kEgg));
  }
  if (objectives.bloodGoal && !objectives.bloodDone && !objectives.bite) {
    // Blood comes only from a human: with a blood goal open, every human is a target.
    for (SceneObject* o : objects)
      if (o && o->creatureKind == 0) out.push_back(markerOver(o, kBite));
  }
  if (objectives.bite) {
    for (size_t i = 0; i < objectives.biteTargets.size(); ++i) {
      if (entryOn(objectives.bitten, i)) continue;
      SceneObject* o = byId(objects, objectives.biteTargets[i]);
      if (o && !o->bitten) out.push_back(markerOver(o, kBite));
    }
  }
  return out;
}

CueLayout::Shadow CueLayout::shadowFor(CollisionDetection& collision, D3Vector insect) {
  D3Vector point, normal;
  if (!collision.surfaceBelow(insect, kShadowReach, &point, &normal)) return Shadow();
  return shadowAt(point, normal, insect.y - point.y);
}

CueLayout::Shadow CueLayout::shadowAt(D3Vector point, D3Vector normal, float height) {
  Shadow s;
  if (!(height >= 0) || !(height < kShadowReach)) return s;
  s.visible = true;
  s.normal = normal;
  s.centre = point + normal * kShadowLift;
  s.radius = kShadowRadius + kShadowGrowth * height;
  s.alpha = kShadowAlpha * (1.0f - height / kShadowReach);
  return s;
}
