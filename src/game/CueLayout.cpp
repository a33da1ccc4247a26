// CueLayout: picks the open targets of the running mission that carry a marker,
// measures the insect against their bite zones and places the insect's blob
// shadow on the surface a downward ray finds.
#include "game/CueLayout.h"

#include <algorithm>
#include <cmath>

#include "game/CollisionDetection.h"
#include "game/PushingSceneObject.h"
#include "render/SceneObject.h"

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
  if (objectives.bite) {
    for (size_t i = 0; i < objectives.biteTargets.size(); ++i) {
      if (entryOn(objectives.bitten, i)) continue;
      SceneObject* o = byId(objects, objectives.biteTargets[i]);
      if (o && !o->bitten) out.push_back(markerOver(o, kBite));
    }
  }
  if (objectives.bloodGoal && !objectives.bloodDone) {
    // Blood comes only from a human: with a blood goal open, every human is a target,
    // a bitten one too, so its zone stays while the insect sucks there.
    for (SceneObject* o : objects) {
      if (!o || o->creatureKind != 0) continue;
      bool marked = std::any_of(out.begin(), out.end(),
                                [&](const Marker& m) { return m.kind == kBite && m.id == o->id; });
      if (!marked) out.push_back(markerOver(o, kBite));
    }
  }
  return out;
}

D3Vector CueLayout::nearestPoint(const float box[6], D3Vector p) {
  return D3Vector(std::min(std::max(p.x, box[3]), box[0]), std::min(std::max(p.y, box[4]), box[1]),
                  std::min(std::max(p.z, box[5]), box[2]));
}

float CueLayout::outside(const float box[6], D3Vector p) {
  return (nearestPoint(box, p) - p).length();
}

bool CueLayout::inside(const float box[6], D3Vector p) {
  return p.x < box[0] && p.x > box[3] && p.y < box[1] && p.y > box[4] && p.z < box[2] &&
         p.z > box[5];
}

std::vector<CueLayout::Zone> CueLayout::biteZones(const std::vector<Marker>& markers,
                                                  const std::vector<PushingSceneObject*>& pushing,
                                                  D3Vector insect, bool zirpelTime) {
  std::vector<Zone> out;
  for (const Marker& m : markers) {
    if (m.kind != kBite) continue;
    for (PushingSceneObject* h : pushing) {
      if (!h || h->id != m.id || h->creatureKind != 0) continue;
      const float* box = h->getForceBox();
      Zone z;
      z.toward = nearestPoint(box, insect) - insect;
      z.distance = z.toward.length();
      if (!(z.distance <= kZoneReach)) break;
      std::copy(box, box + 6, z.box);
      z.id = h->id;
      z.inside = inside(box, insect);
      // The same test the creature logic makes: one that turns toward or chases the
      // insect cannot be frozen.
      bool frozen = h->stopped || h->stopPending;
      z.safe = frozen || (zirpelTime && !h->reactionFlagA);
      z.unaware = !h->reactionFlagA && !h->reactionFlagB && !h->isRotating() && !h->isTranslating();
      out.push_back(z);
      break;
    }
  }
  return out;
}

const CueLayout::Zone* CueLayout::nearest(const std::vector<Zone>& zones) {
  const Zone* best = nullptr;
  for (const Zone& z : zones) {
    // Inside one beats being on the face of another, though both are 0 away.
    if (!best || (z.inside && !best->inside) ||
        (z.inside == best->inside && z.distance < best->distance))
      best = &z;
  }
  return best;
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
