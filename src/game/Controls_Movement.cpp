// Controls movement: the idle step of the free camera, walk and fly that moves
// the camera by the held keys and the pointer, and the placement of the player
// model on the camera, the start pose and the mode set-ups.
#include <algorithm>

#include "game/Controls.h"
#include "math/Camera.h"
#include "render/SceneObject.h"

namespace {
float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Bank (or tilt) from a pointer move, clamped, relaxing back to 0 while the pointer rests.
void bank(float& angle, int prev, int now, bool& moved, float limit, double dt) {
  if (prev != now && moved) {
    float d = static_cast<float>(prev - now);
    angle += static_cast<float>(signOf(d) * d * d * dt);
  }
  angle = std::clamp(angle, -limit, limit);
  if (!moved && angle > 0)
    angle = std::max(0.0f, angle - static_cast<float>(0.25 * angle * angle * dt));
  if (!moved && angle < 0)
    angle = std::min(0.0f, angle + static_cast<float>(0.25 * angle * angle * dt));
  moved = false;
}
}  // namespace

// ---- idle steps ----

void Controls::idlefunc(double seconds) {
  lastFrameTime = seconds;
  switch (ctrlMode) {
    case kFree:
      ctrlFree_idlefunc(seconds);
      break;
    case kWalk:
      ctrlWalk_idlefunc(seconds);
      break;
    case kFly:
      ctrlFly_idlefunc(seconds);
      break;
    case kEditor:
      ctrlEditor_idlefunc(seconds);
      break;
    default:
      break;
  }
}

void Controls::moveLevel(float d) {
  const float pitch = camera->getRotation().x;
  camera->rotateX(-pitch);
  camera->moveCamera(d);
  camera->rotateX(pitch);
}

void Controls::ctrlFree_idlefunc(double dt) {
  if (paused) return;
  const float t = static_cast<float>(dt);
  if (keyForward) camera->moveCamera(moveSpeed * t);
  if (keyBack) camera->moveCamera(-moveSpeed * t);
  if (keyLeft) camera->strafeLR(-strafeSpeed * t);
  if (keyRight) camera->strafeLR(strafeSpeed * t);
  if (keyUp) camera->strafeUD(liftSpeed * t);
  if (keyDown) camera->strafeUD(-liftSpeed * t);
  if (arrowUp) camera->rotateX(turnSpeed * t);
  if (arrowDown) camera->rotateX(-turnSpeed * t);
  if (arrowLeft) camera->rotate010(turnSpeed * t);
  if (arrowRight) camera->rotate010(-turnSpeed * t);
  if (mouseLeft) camera->strafeUD(liftSpeed * t);
  if (mouseRight) camera->strafeUD(-liftSpeed * t);
}

void Controls::ctrlWalk_idlefunc(double dt) {
  if (paused) return;
  const float t = static_cast<float>(dt);
  if (keyForward) moveLevel(moveSpeed * t);
  if (keyBack) moveLevel(-moveSpeed * t);
  if (keyLeft) camera->strafeLR(-strafeSpeed * t);
  if (keyRight) camera->strafeLR(strafeSpeed * t);
  if (arrowLeft) camera->rotate010(turnSpeed * t);
  if (arrowRight) camera->rotate010(-turnSpeed * t);
  // A view still wide from flying relaxes back; a zoomed (narrower) view stays.
  if (dynamicFov && fov > baseFov) {
    const float v = player ? player->flySpeed : 1.0f;
    float s = std::max(0.0f, v - t);
    fov = (s - speedThreshold) * maxFov + baseFov;
    if (fov < baseFov) {
      fov = baseFov;
      s = 0.0f;
    }
    if (player) player->flySpeed = s;
    reshapeNeeded = true;
  }
  updatePlayer();
}

void Controls::ctrlFly_idlefunc(double dt) {
  if (paused) return;
  if (bulletTime) dt *= playerTimeFactor;
  const float t = static_cast<float>(dt);
  float v = player ? player->flySpeed : 1.0f;
  if (keyForward) {
    if (!dynamicFov) {
      camera->moveCamera(moveSpeed * t);
    } else {
      v = std::min(1.0f, v + t);
      if (player) player->flySpeed = v;
      if (fov != maxFov && v > speedThreshold) {
        fov = std::min(maxFov, (v - speedThreshold) * maxFov + baseFov);
        reshapeNeeded = true;
      }
      camera->moveCamera(v * moveSpeed * t);
    }
  } else if (dynamicFov && fov > baseFov) {
    // Coasting: glide on at half the speed fraction while the view narrows back.
    float s = std::max(0.0f, v - t);
    fov = (s - speedThreshold) * maxFov + baseFov;
    if (fov > maxFov) {
      fov = maxFov;
      s = (maxFov - baseFov) / maxFov + speedThreshold;
    }
    if (fov < baseFov) {
      fov = baseFov;
      s = 0.0f;
    } else if (s != 0.0f) {
      camera->moveCamera(s * 0.5f * moveSpeed * t);
    }
    if (player) player->flySpeed = s;
    reshapeNeeded = true;
  }
  if (keyBack) camera->moveCamera(-moveSpeed * t);
  if (keyLeft) camera->strafeLR(-strafeSpeed * t);
  if (keyRight) camera->strafeLR(strafeSpeed * t);
  if (keyUp) camera->strafeUD(liftSpeed * t);
  if (keyDown) camera->strafeUD(-liftSpeed * t);
  if (arrowUp) camera->rotateX(turnSpeed * t);
  if (arrowDown) camera->rotateX(-turnSpeed * t);
  if (arrowLeft) camera->rotate010(turnSpeed * t);
  if (arrowRight) camera->rotate010(-turnSpeed * t);
  if (mouseLeft) camera->strafeUD(liftSpeed * t);
  if (mouseRight) camera->strafeUD(-liftSpeed * t);
  if (actionView) {
    bank(roll, prevMouseX, mouseX, mouseMovedX, 30.0f, dt);
    bank(tilt, prevMouseY, mouseY, mouseMovedY, 15.0f, dt);
    camera->actionRoll = roll;
  }
  ctrlFly_AdjustViewingAngle();
  updatePlayer();
}

void Controls::ctrlFly_AdjustViewingAngle() {
  const float p = camera->getRotation().x;
  if (p > 75.0f && p < 180.0f) camera->rotateX(75.0f - p);
  if (p > 180.0f && p < 285.0f) camera->rotateX(285.0f - p);
}

// ---- player placement ----

void Controls::updatePlayer() {
  if (ctrlMode != kFly) {
    roll = 0.0f;
    tilt = 0.0f;
    camera->actionView = false;
  } else if (!actionView) {
    roll = 0.0f;
    tilt = 0.0f;
  }
  if (!player) return;
  const D3Vector rot = camera->getRotation();
  if (ctrlMode == kEditor) {
    player->angles[0] = 0;
    player->angles[1] = 0;
    player->angles[2] = 0;
    player->setPosition(camera->getPosition(), false);
  } else if (ctrlMode == kWalk) {
    D3Vector p = camera->getPosition();
    p.y = static_cast<float>(p.y - 10.0 * lastFrameTime);
    if (p.y < 0) p.y = 0;
    camera->setPosition(p);
    player->setPosition(p, false);
    player->angles[0] = 0;
    player->angles[1] = rot.y;
    player->angles[2] = rot.z + roll;
  } else {
    player->setPosition(camera->getPosition(), false);
    player->angles[0] = rot.x + tilt;
    player->angles[1] = rot.y;
    player->angles[2] = rot.z + roll;
  }
}

void Controls::resetPosition() {
  if (ctrlMode == kEditor) {
    // The editor's g brings the selection to the origin of the map.
    placeCamera(D3Vector(0, 0, 0), 0.0f);
  } else if (startPoseSet) {
    // The level's own start: a fixed point high above the origin would lie above the
    // roof of a closed room, over the empty lawn.
    placeCamera(startPosition, startYaw);
  } else {
    // No level to go back to: the overview point high above the origin.
    placeCamera(D3Vector(0, 250, 0), 0.0f);
  }
  if (!player) return;
  player->setPosition(camera->getPosition(), true);
  updatePlayer();
}

void Controls::setStartPose(D3Vector position, float yaw) {
  startPoseSet = true;
  startPosition = position;
  startYaw = yaw;
}

void Controls::clearStartPose() {
  startPoseSet = false;
  startPosition = D3Vector(0, 0, 0);
  startYaw = 0.0f;
}

void Controls::placeCamera(D3Vector p, float yaw) {
  camera->resetCamera(p, D3Vector(0, 0, -1), D3Vector(0, 1, 0));
  camera->setRotation(D3Vector(0, 0, 0));
  // Turned about the level frame's up, which is the world's: the pitch stays 0.
  if (yaw != 0.0f) camera->rotateY(yaw);
}

void Controls::ctrlWalk_Init() {
  applyModeSettings(kWalk);
  bulletTime = false;
  if (player) {
    player->noiseState = 1;
    player->sound.stopLooping();
  }
  camera->setThirdPersonView(true, camDistance);
  if (!player) return;
  const int anim = (keyForward || keyBack || keyLeft || keyRight) ? 1 : 2;
  if (player->isAnimating()) {
    player->stopAnimationLoop();
    player->setNextAnimation(anim, true);
  } else {
    player->animate(anim, true);
  }
}

void Controls::ctrlFly_Init() {
  applyModeSettings(kFly);
  camera->actionView = actionView;
  if (player) {
    player->noiseState = 4;
    player->sound.playSound(0, true);
  }
  camera->setThirdPersonView(true, camDistance);
  if (player) player->animate(0, true);
}
