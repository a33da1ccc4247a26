// PushingSceneObject: a scene object with an axis-aligned force box and force
// settings. World ones are pushers (linear drift or gravitation); the others are
// creatures whose box is the zone where the insect can bite them.
#pragma once

#include <cstdint>

#include "math/D3Vector.h"
#include "render/SceneObject.h"

class PushingSceneObject : public SceneObject {
 public:
  D3Vector forceDirection;     // unit direction of a linear force (or zero)
  float forceStrength = 0.0f;  // linear speed, or gravitation strength (negative repels)
  // Offsets from the position, world axes: max x, max y, max z, min x, min y, min z.
  float forceBox[6] = {0, 0, 0, 0, 0, 0};
  float gravityRadius = 0.0f;  // distance at which the gravitation factor is forceStrength
  int32_t forceType = 0;       // 1 gravitation, 2 linear, anything else none

  PushingSceneObject();

  // Force box := the model's bounding box (of frame, when it keeps one per frame) times scale.
  void setForceBoxToBBox(int frame);
  // The world box: the offsets plus the position, in the same order.
  float* getForceBox();
  // Stores d, normalised unless it has zero length.
  void setForceDirection(D3Vector d);
  D3Vector getForceDirection();
  // Draws the force box as translucent quads in the given colour.
  void renderForceBox(float r, float g, float b, float a);

 private:
  float worldBox[6] = {0, 0, 0, 0, 0, 0};
};
