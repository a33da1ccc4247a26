// CollisionDetection: building the level's collision models and the frame's
// collision steps (the player's sub-stepped sphere test with its push-out, moving
// objects against the world and each other, and the line-of-sight marks). Every
// step asks the broad phase first and then tests the models it names in the same
// order as the full lists, so the outcome is that of testing every model.
// Sections: building the collision models; the player sphere; frame models and the broad phase; the
// player against the world; moving objects; line of sight and the ground below.
#include "game/CollisionDetection.h"

#include <algorithm>
#include <cmath>

#include "render/MD2Loader.h"
#include "render/SceneObject.h"

namespace {

D3Vector fromFloats(const float* p) { return D3Vector(p[0], p[1], p[2]); }

void toFloats(D3Vector v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

bool finiteVector(D3Vector v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Frames that can carry a collision model: those the model has, within the map.
int usableFrames(const MD2Loader* model) {
  return model ? std::min(model->frameCount(), CollisionDetection::kFrameMapSize) : 0;
}

// A moving object's collision sphere (radius, centre) at its current position.
void objectSphere(SceneObject* o, float& radius, float* centre) {
  float* shape = o->getCollisionObject();
  if (o->getCollisionMode() == 0) {
    radius = shape[0];
    std::copy_n(shape + 1, 3, centre);
    return;
  }
  // Another shape was chosen since the level start: fall back on the sphere's fields.
  radius = o->sphere.radius;
  toFloats(o->position + o->sphere.offset, centre);
}

// The object's placement (position and turns, no scale) in the kit's layout.
void placement(SceneObject* object, float* out) { object->placementMatrix(out); }

// The world box round a model-space box (lo[3], hi[3]) under a column-major placement.
void placedBox(const float* box, const float* m, float* lo, float* hi) {
  for (int a = 0; a < 3; ++a) lo[a] = 3e38f, hi[a] = -3e38f;
  for (int corner = 0; corner < 8; ++corner) {
    float p[3] = {box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2]};
    for (int a = 0; a < 3; ++a) {
      float w = m[a] * p[0] + m[4 + a] * p[1] + m[8 + a] * p[2] + m[12 + a];
      lo[a] = std::min(lo[a], w);
      hi[a] = std::max(hi[a], w);
    }
  }
  // Wider than the rounding of this sum and of the kit's own placement.
  float pad = 1e-5f * (std::fabs(lo[0]) + std::fabs(lo[1]) + std::fabs(lo[2]) + std::fabs(hi[0]) +
                       std::fabs(hi[1]) + std::fabs(hi[2])) +
              1e-5f;
  for (int a = 0; a < 3; ++a) lo[a] -= pad, hi[a] += pad;
}

bool boxesMeet(const float* lo1, const float* hi1, const float* lo2, const float* hi2) {
  for (int a = 0; a < 3; ++a)
    if (lo1[a] > hi2[a] || hi1[a] < lo2[a]) return false;
  return true;
}

// The box round a sphere.
void sphereBox(const float* c, float r, float* lo, float* hi) {
  for (int a = 0; a < 3; ++a) lo[a] = c[a] - r, hi[a] = c[a] + r;
}

}  // namespace

// ---- building the collision models ----

CollisionDetection::CollisionDetection() { debug.name = classname; }

CollisionDetection::~CollisionDetection() { clear(); }

void CollisionDetection::clear() {
  for (auto& set : frameModelSets)
    for (CollisionModel3D* m : set) delete m;  // slots never asked for are null
  setBounds.clear();
  gridModels.clear();
  worldGrid.build({});
  for (CollisionModel3D* m : worldModels) delete m;
  for (CollisionModel3D* m : objectBoxes) delete m;
  frameModelSets.clear();
  worldModels.clear();
  objectBoxes.clear();
  dynamicObjects.clear();
  worldModelObjects.clear();
  setIndex.clear();
  frameMaps.clear();
}

CollisionModel3D* CollisionDetection::frameModel(SceneObject* object, int frame, bool reverse) {
  MD2Loader* model = object->model;
  if (!model || frame < 0 || frame >= model->frameCount()) return nullptr;
  const D3Vector* v = model->frames[frame];
  int vertices = model->vertexCount(), count = model->triangleCount();
  float s = object->scale;
  CollisionModel3D* m = newCollisionModel3D(false);
  m->setTriangleNumber(count);
  for (int i = 0; i < count; ++i) {
    int k = reverse ? count - 1 - i : i;
    const uint16_t* idx = model->triangles[k].vertex;
    if (idx[0] >= vertices || idx[1] >= vertices || idx[2] >= vertices) continue;
    const D3Vector &a = v[idx[0]], &b = v[idx[1]], &c = v[idx[2]];
    m->addTriangle(s * a.x, s * a.y, s * a.z, s * b.x, s * b.y, s * b.z, s * c.x, s * c.y, s * c.z);
  }
  m->finalize();
  return m;
}

void CollisionDetection::genWorldCollisionModel(SceneObject* object, bool reverse) {
  // A model without frames has nothing to collide with: it gets no collision model.
  if (!object || usableFrames(object->model) == 0) return;
  CollisionModel3D* m = frameModel(object, 0, reverse);
  float matrix[16];
  placement(object, matrix);
  m->setTransform(matrix);
  worldModels.push_back(m);
  worldModelObjects.push_back(object);
}

void CollisionDetection::genCollisionModel2(SceneObject* object) {
  if (!object) return;
  for (size_t i = 0; i < dynamicObjects.size(); ++i) {
    if (dynamicObjects[i]->model == object->model && dynamicObjects[i]->scale == object->scale) {
      setIndex.push_back(setIndex[i]);
      dynamicObjects.push_back(object);
      genCollisionBox(object);
      return;
    }
  }
  // Which frames some animation shows; the others read the first one shown, which
  // is the frame the set's first model would have. A frame's model is made only
  // when a step first asks for it (a creature frozen there, a shadow cast on it),
  // since most frames of most creatures are never tested at all.
  int frames = usableFrames(object->model);
  std::vector<char> shown(static_cast<size_t>(frames), 0);
  int firstShown = -1;
  for (const Animation& a : object->anims) {
    // Frames past the map (or past the model) are skipped: the map holds 200.
    for (int f = std::max(a.first, 0); f <= a.last && f < frames; ++f) {
      shown[f] = 1;
      if (firstShown < 0) firstShown = f;
    }
  }
  std::vector<int32_t> map(kFrameMapSize, std::max(firstShown, 0));
  for (int f = 0; f < frames; ++f)
    if (shown[f]) map[f] = f;
  std::vector<CollisionModel3D*> set;
  if (firstShown >= 0) set.assign(static_cast<size_t>(frames), nullptr);
  std::array<float, 6> bounds = {0, 0, 0, 0, 0, 0};
  if (frames > 0) {
    bounds = {3e38f, 3e38f, 3e38f, -3e38f, -3e38f, -3e38f};
    const float s = object->scale;
    for (int f = 0; f < frames; ++f) {
      for (int v = 0; v < object->model->vertexCount(); ++v) {
        const D3Vector& p = object->model->frames[f][v];
        const float c[3] = {s * p.x, s * p.y, s * p.z};
        for (int k = 0; k < 3; ++k) {
          bounds[k] = std::min(bounds[k], c[k]);
          bounds[3 + k] = std::max(bounds[3 + k], c[k]);
        }
      }
    }
  }
  setBounds.push_back(bounds);
  if (object->model && object->model->frameCount() > kFrameMapSize) {
    debug.text << object->model->name << ": frames from " << kFrameMapSize
               << " on have no collision model";
    debug.ErrLog();
  }
  setIndex.push_back(static_cast<int32_t>(frameModelSets.size()));
  frameMaps.push_back(map);
  frameModelSets.push_back(set);
  dynamicObjects.push_back(object);
  genCollisionBox(object);
}

void CollisionDetection::genCollisionBox(SceneObject* object) {
  BoundingBox b;
  if (object->model && !object->model->bboxes.empty()) b = object->model->bboxes[0];
  float s = object->scale;
  // The record is in world axes; the box is handed over in the model's own axes
  // (model x, y, z are world z, x, y), so that the placement, which turns model
  // axes into world axes, sets it upright around the object instead of on its side.
  float x0 = s * b.minZ, x1 = s * b.maxZ, y0 = s * b.minX, y1 = s * b.maxX, z0 = s * b.minY,
        z1 = s * b.maxY;
  // Corner i has x from bit 0, y from bit 1, z from bit 2.
  auto corner = [&](int i, float* out) {
    out[0] = (i & 1) ? x1 : x0;
    out[1] = (i & 2) ? y1 : y0;
    out[2] = (i & 4) ? z1 : z0;
  };
  // Faces in the order z min, x min, y min, x max, z max, y max; two triangles each.
  static const int faces[6][4] = {{0, 2, 3, 1}, {0, 4, 6, 2}, {0, 1, 5, 4},
                                  {1, 3, 7, 5}, {4, 5, 7, 6}, {2, 6, 7, 3}};
  CollisionModel3D* m = newCollisionModel3D(false);
  m->setTriangleNumber(12);
  for (const auto& f : faces) {
    float a[3], c1[3], c2[3], c3[3];
    corner(f[0], a);
    corner(f[1], c1);
    corner(f[2], c2);
    corner(f[3], c3);
    m->addTriangle(a, c1, c2);
    m->addTriangle(a, c2, c3);
  }
  m->finalize();
  objectBoxes.push_back(m);
  object->safePosition = object->position;
}

void CollisionDetection::genPlayerCollisionBox(SceneObject* p, Camera* cam) {
  camera = cam;
  player = p;
  skin = 0.15f;
  if (!player) return;
  if (player->model) player->model->calculate_boundingBox(false);
  player->lastPosition = player->position;
}

// ---- the player sphere ----

float* CollisionDetection::getPlayerSphere(float* out) {
  toFloats(player->position, out);
  return out;
}

void CollisionDetection::placePlayer(D3Vector p, bool alsoLast) {
  camera->setPosition(p);
  player->setPosition(camera->getPosition(), alsoLast);
}

// ---- frame models and the broad phase ----

CollisionModel3D* CollisionDetection::frozenModel(size_t i) {
  return modelOfFrame(i, dynamicObjects[i]->frozenFrame);
}

CollisionModel3D* CollisionDetection::modelOfFrame(size_t i, int frame) {
  std::vector<CollisionModel3D*>& set = frameModelSets[setIndex[i]];
  if (set.empty()) return nullptr;
  SceneObject* o = dynamicObjects[i];
  // The frame is clamped into the frames that can have a model.
  int last = std::max(usableFrames(o->model) - 1, 0);
  frame = std::min(std::max(frame, 0), last);
  int32_t slot = frameMaps[setIndex[i]][frame];
  if (slot < 0 || slot >= static_cast<int32_t>(set.size())) return nullptr;
  // Every object of the set has the same model and scale: any of them can make it.
  if (!set[slot]) set[slot] = frameModel(o, slot, false);
  return set[slot];
}

void CollisionDetection::dynamicBounds(size_t i, float* lo, float* hi) {
  float matrix[16];
  placement(dynamicObjects[i], matrix);
  placedBox(setBounds[setIndex[i]].data(), matrix, lo, hi);
}

void CollisionDetection::refreshWorldGrid() {
  if (gridModels == worldModels) return;
  gridModels = worldModels;
  std::vector<CollisionDetectionGrid::Box> boxes(worldModels.size());
  for (size_t w = 0; w < worldModels.size(); ++w)
    boxes[w].bounded = worldModels[w]->getWorldBounds(boxes[w].lo, boxes[w].hi);
  worldGrid.build(boxes);
}

const std::vector<int>& CollisionDetection::worldNear(const float* a, const float* d,
                                                      float length) {
  refreshWorldGrid();
  float lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    float b = a[k] + d[k] * length;
    lo[k] = std::min(a[k], b);
    hi[k] = std::max(a[k], b);
  }
  worldGrid.query(lo, hi, nearby);
  return nearby;
}

const std::vector<int>& CollisionDetection::worldNear(const float* centre, float radius) {
  refreshWorldGrid();
  float lo[3], hi[3];
  sphereBox(centre, radius, lo, hi);
  worldGrid.query(lo, hi, nearby);
  return nearby;
}

CollisionModel3D* CollisionDetection::shownModel(size_t i) {
  SceneObject* o = dynamicObjects[i];
  bool still = o->stopped || o->stopPending || !o->animating;
  int set = o->currentAnim;
  bool valid = set >= 0 && set < static_cast<int>(o->anims.size());
  CollisionModel3D* m = modelOfFrame(i, still || !valid ? o->frozenFrame : o->anims[set].current);
  if (!m) return nullptr;
  float matrix[16];
  placement(o, matrix);
  m->setTransform(matrix);
  return m;
}

// ---- the player against the world ----

bool CollisionDetection::touchPlayer(CollisionModel3D* model, SceneObject* other) {
  float centre[3];
  if (!model->sphereCollision(getPlayerSphere(centre), skin - 0.01f)) return false;
  player->collided = true;
  if (other) other->collided = true;
  model->getCollidingTriangles(triangle, otherTriangle, false);
  model->getCollisionPoint(contactPoint, false);
  playerResponse(model, 0.15f);
  return true;
}

void CollisionDetection::collidePlayerPerTriangle() {
  if (!player || !camera) return;
  D3Vector p = player->position, last = player->lastPosition;
  D3Vector d = last - p;
  float rest = d.length();
  const float h = skin - 0.02f;
  // Sub-steps only for a finite movement; anything else is one test where it stands.
  bool stepped = std::isfinite(rest) && rest >= h;
  D3Vector u = stepped ? d * (1.0f / rest) : D3Vector();
  bool corrected = false;
  float travelled = 0;
  if (!std::isfinite(rest)) rest = 1;  // a single test below
  while (rest != 0) {
    D3Vector at;
    if (!stepped) {
      at = p;
      rest = 0;
    } else {
      // A remainder within rounding of a full step is taken with it.
      float step = rest - h < 1e-5f ? rest : h;
      rest -= step;
      travelled += step;
      if (rest == 0 && !corrected)
        at = p;  // exactly where the controls put the player
      else if (!corrected)
        at = last - u * travelled;
      else
        at = player->position - u * step;
    }
    placePlayer(at, false);
    D3Vector before = player->position;
    const float radius = skin - 0.01f;
    for (size_t i = 0; i < dynamicObjects.size(); ++i) {
      SceneObject* o = dynamicObjects[i];
      if (!o->stopPending && !o->stopped) continue;
      if (frameModelSets[setIndex[i]].empty()) continue;
      float matrix[16], lo[3], hi[3], slo[3], shi[3], c[3];
      placement(o, matrix);
      placedBox(setBounds[setIndex[i]].data(), matrix, lo, hi);
      sphereBox(getPlayerSphere(c), radius, slo, shi);
      if (!boxesMeet(lo, hi, slo, shi)) continue;  // out of reach: its model is not needed
      CollisionModel3D* m = frozenModel(i);
      if (!m) continue;
      m->setTransform(matrix);
      touchPlayer(m, o);
    }
    // The world in list order, as near the player as it stands at each test: after a
    // push the models near the new place are looked up again.
    size_t next = 0;
    bool again = true;
    while (again) {
      again = false;
      float c[3];
      std::vector<int> near = worldNear(getPlayerSphere(c), radius);
      for (int w : near) {
        if (static_cast<size_t>(w) < next) continue;
        next = static_cast<size_t>(w) + 1;
        if (touchPlayer(worldModels[w], w < static_cast<int>(worldModelObjects.size())
                                            ? worldModelObjects[w]
                                            : nullptr)) {
          again = true;
          break;
        }
      }
    }
    D3Vector after = player->position;
    if (after.x != before.x || after.y != before.y || after.z != before.z) corrected = true;
  }
}

void CollisionDetection::playerResponse(CollisionModel3D* model, float reach) {
  D3Vector p = player->position, last = player->lastPosition;
  D3Vector t1 = fromFloats(triangle), t2 = fromFloats(triangle + 3), t3 = fromFloats(triangle + 6);
  D3Vector e1 = t1 - t2, e2 = t3 - t2;
  D3Vector n = D3Vector::crossProduct(&e1, &e2);
  float nl = n.length();
  // A triangle without area has no normal to push along: no response.
  if (!(nl > 0) || !std::isfinite(nl)) return;
  n = n * (1.0f / nl);
  // Every ray here asks for the nearest hit: stopping at some farther surface would
  // carry the player through a nearer one.
  float o[3], dir[3], q[3];
  toFloats(p, o);
  toFloats(n, rayDirection);
  D3Vector next;
  if (model->rayCollision(o, rayDirection, true, 0, reach) && model->getCollisionPoint(q, false)) {
    next = fromFloats(q) - n * skin;
  } else {
    toFloats(n * -1.0f, rayDirection);
    if (model->rayCollision(o, rayDirection, true, 0, reach) && model->getCollisionPoint(q, false))
      next = fromFloats(q) + n * skin;
    else
      next = p + n * skin;
  }
  placePlayer(next, true);
  // Anti-tunnelling: the way from the last position to the correction must keep skin
  // clear of this model, and must not cross any other world model: a push off one
  // model must not carry the player into another (furniture set into a wall, say).
  // Other models are only checked for a crossing, so a surface just beyond the way
  // still lets the player slide up to it and be pushed off it in its own turn.
  D3Vector way = next - last;
  float len = way.length();
  if (!(len > 0) || !std::isfinite(len)) return;  // nothing to check along a zero-length way
  way = way * (1.0f / len);
  toFloats(last, o);
  toFloats(way, dir);
  float nearest = -1;
  auto probe = [&](CollisionModel3D* m, float reach) {
    if (!m->rayCollision(o, dir, true, 0, reach) || !m->getCollisionPoint(q, false)) return;
    D3Vector toHit = fromFloats(q) - last;
    float along = toHit.innerProduct(&way);
    if (nearest < 0 || along < nearest) nearest = along;
  };
  probe(model, len + skin);
  std::vector<int> near = worldNear(o, dir, len);
  for (int w : near)
    if (worldModels[w] != model) probe(worldModels[w], len);
  if (nearest < 0) return;
  // Stop skin short of the nearest hit, but never behind the last position: a hit
  // closer than skin would otherwise throw the player backwards through what lies there.
  D3Vector stop = last + way * std::max(0.0f, nearest - skin);
  if (finiteVector(stop)) placePlayer(stop, true);
}

// ---- moving objects ----

void CollisionDetection::collideObjectsWithWorld() {
  for (size_t j = 0; j < dynamicObjects.size(); ++j) {
    float matrix[16];
    placement(dynamicObjects[j], matrix);
    objectBoxes[j]->setTransform(matrix);
  }
  // Each object meets the world on its own: once one model sends it back to its safe
  // position, later ones can only send it there again.
  for (SceneObject* o : dynamicObjects) {
    float radius, centre[3];
    objectSphere(o, radius, centre);
    for (int w : worldNear(centre, radius * sphereShrink)) {
      if (!worldModels[w]->sphereCollision(centre, radius * sphereShrink)) continue;
      if (o->isTranslating()) o->stopTranslating();
      o->setPosition(o->safePosition, false);
      break;
    }
  }
  // With fewer than two moving objects no pair pass follows to end the collision pass.
  if (dynamicObjects.size() < 2) refreshSafePositions();
}

void CollisionDetection::collideObjects() {
  size_t n = objectBoxes.size();
  if (n >= 2) {
    // Every box is placed once, where its object stands at the start of the pass, so
    // which pairs touch does not depend on the order they are found in: the pairs
    // are found by a sweep along x over the boxes' world extents.
    struct Extent {
      float lo[3], hi[3];
      size_t box;
    };
    std::vector<Extent> extents(n);
    for (size_t i = 0; i < n; ++i) {
      float matrix[16];
      placement(dynamicObjects[i], matrix);
      objectBoxes[i]->setTransform(matrix);
      Extent& e = extents[i];
      e.box = i;
      if (!objectBoxes[i]->getWorldBounds(e.lo, e.hi))
        for (int a = 0; a < 3; ++a) e.lo[a] = -3e38f, e.hi[a] = 3e38f;
    }
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.lo[0] < b.lo[0]; });
    std::vector<std::pair<size_t, size_t>> touching;
    for (size_t k = 0; k < n; ++k) {
      for (size_t m = k + 1; m < n && extents[m].lo[0] <= extents[k].hi[0]; ++m) {
        if (!boxesMeet(extents[k].lo, extents[k].hi, extents[m].lo, extents[m].hi)) continue;
        size_t i = std::min(extents[k].box, extents[m].box);
        size_t j = std::max(extents[k].box, extents[m].box);
        if (objectBoxes[i]->collision(objectBoxes[j], -1, 0, nullptr)) touching.push_back({i, j});
      }
    }
    std::sort(touching.begin(), touching.end());
    for (const auto& pair : touching) {
      for (SceneObject* o : {dynamicObjects[pair.second], dynamicObjects[pair.first]}) {
        if (!o->isTranslating()) continue;
        o->stopTranslating();
        o->setPosition(o->safePosition, false);
      }
    }
  }
  refreshSafePositions();
}

void CollisionDetection::refreshSafePositions() {
  for (SceneObject* o : dynamicObjects) o->safePosition = o->position;
}

// ---- line of sight and the ground below ----

void CollisionDetection::checkIntersection(D3Vector* origin, D3Vector* direction, float length) {
  toFloats(*origin, viewRayOrigin);
  toFloats(*direction, viewRayDirection);
  for (size_t i = 0; i < worldModels.size(); ++i) worldModelObjects[i]->occludesCamera = false;
  // A segment of no length (camera at the insect) hides nothing.
  if (!(length > 0)) return;
  std::vector<int> near = worldNear(viewRayOrigin, viewRayDirection, length);
  for (int i : near)
    worldModelObjects[i]->occludesCamera =
        worldModels[i]->rayCollision(viewRayOrigin, viewRayDirection, false, 0, length);
}

float CollisionDetection::clearDistance(D3Vector origin, D3Vector direction, float length,
                                        float margin, float radius) {
  if (!(length > 0) || worldModels.empty()) return length;
  float o[3], d[3];
  toFloats(origin, o);
  toFloats(direction, d);
  // The nearest surface over the whole way plus the margin, so that a wall just
  // beyond the far end still keeps the viewer its margin away.
  float reach = length + margin;
  float nearest = reach;
  std::vector<int> near = worldNear(o, d, reach);
  for (int w : near) {
    CollisionModel3D* m = worldModels[w];
    if (!m->rayCollision(o, d, true, 0, nearest)) continue;
    float q[3];
    m->getCollisionPoint(q, false);
    D3Vector hit = fromFloats(q) - origin;
    nearest = std::min(nearest, hit.length());
  }
  float t = std::min(length, nearest - margin);
  // A surface that the line grazes at a slant can still come closer to the viewer
  // than the margin: step in until the sphere round it is free.
  const float step = std::max(radius * 0.5f, 0.01f);
  while (t > 0) {
    D3Vector at = origin + direction * t;
    float c[3];
    toFloats(at, c);
    bool touches = false;
    for (int w : worldNear(c, radius)) {
      if (worldModels[w]->sphereCollision(c, radius)) {
        touches = true;
        break;
      }
    }
    if (!touches) break;
    t -= step;
  }
  return std::max(t, 0.0f);
}

bool CollisionDetection::surfaceBelow(D3Vector from, float reach, D3Vector* point,
                                      D3Vector* normal) {
  if (!finiteVector(from) || !(reach > 0)) return false;
  float o[3], q[3], t[9];
  const float down[3] = {0, -1, 0};
  toFloats(from, o);
  bool found = false;
  float nearest = 0;
  auto probe = [&](CollisionModel3D* m) {
    if (!m->rayCollision(o, down, true, 0, reach) || !m->getCollisionPoint(q, false)) return;
    float drop = from.y - q[1];
    if (found && drop >= nearest) return;
    found = true;
    nearest = drop;
    *point = fromFloats(q);
    D3Vector n(0, 1, 0);
    if (m->getCollidingTriangles(t, nullptr, false)) {
      D3Vector a = fromFloats(t) - fromFloats(t + 3), b = fromFloats(t + 6) - fromFloats(t + 3);
      D3Vector c = D3Vector::crossProduct(&a, &b);
      float len = c.length();
      // A sliver gives no usable direction: the surface is taken as level.
      if (len > 1e-6f && std::isfinite(len)) n = c * ((c.y < 0 ? -1.0f : 1.0f) / len);
    }
    *normal = n;
  };
  std::vector<int> near = worldNear(o, down, reach);
  for (int w : near) probe(worldModels[w]);
  float lo[3], hi[3], slo[3] = {o[0], o[1] - reach, o[2]}, shi[3] = {o[0], o[1], o[2]};
  for (size_t i = 0; i < dynamicObjects.size(); ++i) {
    if (dynamicObjects[i] == player || frameModelSets[setIndex[i]].empty()) continue;
    dynamicBounds(i, lo, hi);
    // A creature the drop cannot reach needs no model of the frame it shows.
    if (!boxesMeet(lo, hi, slo, shi)) continue;
    if (CollisionModel3D* m = shownModel(i)) probe(m);
  }
  return found;
}
