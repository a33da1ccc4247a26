// CollisionDetection: keeps the insect and the moving objects out of the level's
// meshes. Builds kit models of world objects (placed once), of the animation frames
// of moving objects (shared per model and scale, each made when first asked for)
// and their boxes, then resolves the frame's contacts and marks world objects hiding
// the insect. A grid over the world models' boxes and a sweep over the moving boxes
// keep each step to the models near the thing tested.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/Debug.h"
#include "collision/include/CollisionModel3D.h"
#include "game/CollisionDetectionGrid.h"
#include "math/Camera.h"
#include "math/D3Vector.h"

class SceneObject;

class CollisionDetection {
 public:
  // Entries of a frame map: frames 0..199 have collision models.
  static constexpr int kFrameMapSize = 200;

  const char* classname = "CollisionDetection";
  float version = 1.0f;
  Debug debug;

  Camera* camera = nullptr;                    // carries the player
  std::vector<CollisionModel3D*> objectBoxes;  // owned, parallel to dynamicObjects
  // Owned, one per (model, scale): slot f holds frame f's model, null until first needed.
  std::vector<std::vector<CollisionModel3D*>> frameModelSets;
  std::vector<SceneObject*> dynamicObjects;
  std::vector<CollisionModel3D*> worldModels;  // owned, parallel to worldModelObjects
  std::vector<SceneObject*> worldModelObjects;
  std::vector<int32_t> setIndex;                // per dynamic object: its frame model set
  std::vector<std::vector<int32_t>> frameMaps;  // per set: frame number -> slot in the set
  SceneObject* player = nullptr;
  float contactPoint[3] = {0, 0, 0};
  float triangle[9] = {0};       // the colliding triangle, world coordinates
  float otherTriangle[9] = {0};  // the kit's second triangle (unused)
  float rayDirection[3] = {0, 0, 0};
  float skin = 0.15f;         // distance kept between the player and a surface
  float sphereShrink = 0.9f;  // factor on a moving object's collision-sphere radius
  float viewRayDirection[3] = {0, 0, 0};
  float viewRayOrigin[3] = {0, 0, 0};

  // Empty lists.
  CollisionDetection();
  // Deletes every kit model.
  ~CollisionDetection();
  CollisionDetection(const CollisionDetection&) = delete;
  CollisionDetection& operator=(const CollisionDetection&) = delete;

  // Deletes every kit model and empties the lists; player, camera and skin stay.
  void clear();
  // Adds a fixed model of the object's frame 0 (triangles last to first if reverse).
  void genWorldCollisionModel(SceneObject* object, bool reverse);
  // Registers a moving object with its per-frame models (shared) and its box.
  void genCollisionModel2(SceneObject* object);
  // Adds the object's 12-triangle box and sets its safe position.
  void genCollisionBox(SceneObject* object);
  // Registers the player and the camera carrying it.
  void genPlayerCollisionBox(SceneObject* player, Camera* camera);
  // The player's step this frame: sub-stepped sphere tests against frozen creatures and
  // the world, each contact pushing the player off the touched triangle.
  void collidePlayerPerTriangle();
  // Pushes the player off the triangle last reported by `model`, within `reach`.
  void playerResponse(CollisionModel3D* model, float reach);
  // Writes the player's position into out (3 floats) and returns out.
  float* getPlayerSphere(float* out);
  // Moving objects touching the world stop and return to their safe positions.
  void collideObjectsWithWorld();
  // Moving objects touching each other stop and return; then every safe position is
  // refreshed.
  void collideObjects();
  // Marks the world objects that the segment origin + t * direction, t in [0, length],
  // crosses (occludesCamera).
  void checkIntersection(D3Vector* origin, D3Vector* direction, float length);
  // How far from `origin` along the unit `direction`, at most `length`, a viewer can
  // sit clear of the world models: `margin` short of the nearest surface the segment
  // meets, and with a sphere of `radius` round it touching none. 0 when nothing is
  // clear; `length` itself when nothing is in the way (or it is not positive).
  float clearDistance(D3Vector origin, D3Vector direction, float length, float margin,
                      float radius);
  // The nearest surface straight below `from` within `reach`, of the world or of a moving
  // object at the frame it shows: true with the hit point and the surface's unit normal
  // (turned to face up) in point and normal.
  bool surfaceBelow(D3Vector from, float reach, D3Vector* point, D3Vector* normal);

 private:
  // Per set: a box (lo, hi; model coordinates at the set's scale) round all its frames.
  std::vector<std::array<float, 6>> setBounds;
  // The world models the grid was filed from; when the list differs, it is filed anew.
  std::vector<CollisionModel3D*> gridModels;
  CollisionDetectionGrid worldGrid;
  std::vector<int> nearby;  // scratch: grid answers

  // Files the world models' boxes again if the list changed since the last filing.
  void refreshWorldGrid();
  // World models whose boxes meet the box round the segment from a to a + d * length.
  const std::vector<int>& worldNear(const float* a, const float* d, float length);
  // World models whose boxes meet the box round a sphere.
  const std::vector<int>& worldNear(const float* centre, float radius);
  // The world box (lo, hi) of dynamic object i's frame models as placed now.
  void dynamicBounds(size_t dynamicIndex, float* lo, float* hi);
  // A kit model of one frame of the object's model at the object's scale, or null.
  CollisionModel3D* frameModel(SceneObject* object, int frame, bool reverse);
  // The model of the frame the object is frozen at, or null.
  CollisionModel3D* frozenModel(size_t dynamicIndex);
  // The model of the given frame (clamped into the model's frames) of the object, or null.
  CollisionModel3D* modelOfFrame(size_t dynamicIndex, int frame);
  // The model of the frame the object shows now (frozen or animating), placed, or null.
  CollisionModel3D* shownModel(size_t dynamicIndex);
  // Sphere test of the player against one model, with the response; true on contact.
  bool touchPlayer(CollisionModel3D* model, SceneObject* other);
  void placePlayer(D3Vector p, bool alsoLast);
  void refreshSafePositions();
};
