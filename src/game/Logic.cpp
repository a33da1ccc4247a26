// Forces of the pushers on the insect and the creatures' sight, hearing,
// chase and bullet-time freeze, evaluated once per frame of play.
#include "game/Logic.h"

#include <cmath>
#include <cstdlib>

#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/SceneObject.h"

namespace {
// -1, 0 or +1.
int sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }
}  // namespace

Logic::Logic() { srand(100); }

void Logic::init(Camera* cam, std::vector<PushingSceneObject*> pushList, SceneObject* playerModel) {
  camera = cam;
  pushers = pushList;
  player = playerModel;
  pusherCount = static_cast<int32_t>(pushers.size());
}

void Logic::setHumans(std::vector<PushingSceneObject*> creatureList) {
  creatures = creatureList;
  creatureCount = static_cast<int32_t>(creatures.size());
  // The first calls come soon after the level starts, and not all at once.
  callTimers.assign(creatures.size(), 0.0);
  for (size_t i = 0; i < callTimers.size(); ++i) callTimers[i] = 1.0 + 1.5 * double(i);
}

void Logic::creatureCalls(double dt) {
  if (callTimers.size() != creatures.size()) callTimers.assign(creatures.size(), 1.0);
  for (size_t i = 0; i < creatures.size(); ++i) {
    PushingSceneObject* c = creatures[i];
    if (!c || c->creatureKind != 1 || c->stopped || c->sound.isPlaying()) continue;
    callTimers[i] -= dt;
    if (callTimers[i] > 0) continue;
    c->sound.playSound(rand() % 2, false);
    callTimers[i] = 4.0 + (rand() % 3001) / 1000.0;
  }
}

bool Logic::enteredBBox(PushingSceneObject* object) {
  if (!camera || !object) return false;
  auto box = object->getForceBox();
  D3Vector p = camera->position;
  // Strict on every face: an insect exactly on the boundary is outside.
  return p.x < box[0] && p.y < box[1] && p.z < box[2] && p.x > box[3] && p.y > box[4] &&
         p.z > box[5];
}

void Logic::enteredBBoxML(PushingSceneObject* object) {
  if (missionLogic && enteredBBox(object)) missionLogic->checkMLFB(object);
}

void Logic::pushingForce(double dt) {
  // A stalled frame pushes nothing, so a hiccup cannot fling the insect.
  if (!camera || !(dt < 0.1)) return;
  D3Vector start = camera->position;
  for (PushingSceneObject* pusher : pushers) {
    if (!pusher || !enteredBBox(pusher)) continue;
    D3Vector force;
    if (pusher->forceType == 2) {
      force = LinearForce(pusher, dt);
    } else if (pusher->forceType == 1) {
      force = GravitationForce(pusher, start, dt);
    }
    camera->position = camera->position + force;
  }
}

D3Vector Logic::LinearForce(PushingSceneObject* object, double dt) {
  return object->forceDirection * static_cast<float>(object->forceStrength * dt);
}

D3Vector Logic::GravitationForce(PushingSceneObject* object, D3Vector position, double dt) {
  D3Vector d = object->position - position;
  double r = d.length();
  if (r == 0.0) return D3Vector();
  D3Vector u = d;
  u.normalize();
  double radius = object->gravityRadius;
  double strength = object->forceStrength;
  double ratio = (r > 0.001 ? r : 0.001) / radius;
  double factor = strength / (ratio * ratio);
  // The pull is capped just under 10 units per second; repelling has no cap.
  double speed = factor >= 10.0 ? 9.5 : factor;
  double step = dt * speed;
  // No movement this frame (zero radius, or a paused frame): no force, and in
  // particular no snap onto the centre by the overshoot rule below.
  if (step == 0.0 || !std::isfinite(step)) return D3Vector();
  D3Vector force = u * static_cast<float>(step);
  if (strength > 0.0) {
    D3Vector rest = object->position - (position + force);
    bool same = sign(rest.x) == sign(force.x) && sign(rest.y) == sign(force.y) &&
                sign(rest.z) == sign(force.z);
    // A step that would carry the insect past the centre ends on it.
    if (!same) return d;
  }
  return force;
}

void Logic::setParameters(int kind) {
  if (kind == 0) {
    fieldOfView = 100.0f;
    turnTolerance = 10.0f;
    idleAnimation = 10;
    walkAnimation = 1;
    afterWalkAnimation = 6;
    turnRate = 150.0f;
    chaseSpeed = 8.0f;
    sightRange = 30.0f;
  } else {
    fieldOfView = 180.0f;
    turnTolerance = 10.0f;
    idleAnimation = 1;
    walkAnimation = 1;
    afterWalkAnimation = 1;
    turnRate = 230.0f;
    chaseSpeed = 10.0f;
    sightRange = 35.0f;
  }
}

void Logic::startWalking(SceneObject* creature) {
  if (creature->currentAnim != walkAnimation) creature->animate(walkAnimation, true);
}

void Logic::followPlayer() {
  if (!camera) return;
  for (PushingSceneObject* c : creatures) {
    if (!c) continue;
    setParameters(c->creatureKind);
    D3Vector fwd = c->getViewingVector();
    D3Vector toPlayer = camera->position - c->position;
    float halfFov = fieldOfView / 2.0f;

    if (!c->stopPending && !c->stopped) {
      float dist = toPlayer.length();
      if (dist >= sightRange) {
        c->reactionFlagA = false;
        if (!c->reactionFlagB) {
          c->stopRotating();
          if (!c->isTranslating()) {
            c->stopAnimationLoop();
            // Walking ends with its closing set; anything else settles into idling.
            c->setNextAnimation(
                c->currentAnim == walkAnimation ? afterWalkAnimation : idleAnimation, true);
          }
        }
      } else if (!c->isRotating() && !c->isTranslating()) {
        // A not-a-number angle (insect straight above) compares false everywhere: no turn.
        float a = D3Vector::getAngle0to360(toPlayer, fwd, 0);
        bool turning = false;
        bool facing = false;
        if (halfFov + a > 360.0f) {
          if (a <= 360.0f - turnTolerance) {
            c->rotate(D3Vector(0, -turnRate, 0));
            turning = true;
          } else {
            facing = true;
          }
        }
        if (a - halfFov < 0.0f) {
          if (a >= turnTolerance) {
            c->rotate(D3Vector(0, turnRate, 0));
            turning = true;
          } else {
            facing = true;
          }
        }
        if (turning) startWalking(c);
        c->reactionFlagA = turning;
        if (facing) {
          c->reactionFlagA = true;
          // Humans stay on their own floor; birds fly straight at the insect.
          D3Vector target = camera->position;
          if (c->creatureKind == 0) target.y = c->position.y;
          c->translate(&target, 1, chaseSpeed, false);
          startWalking(c);
          if (!c->sound.isPlaying()) {
            lastSoundChoice = rand() % 2;
            c->sound.playSound(lastSoundChoice, false);
          }
        }
      } else if (c->isRotating() && !c->isTranslating()) {
        float a = D3Vector::getAngle0to360(toPlayer, fwd, 0);
        c->reactionFlagA = (a - halfFov < 0.0f || a + halfFov > 360.0f);
        D3Vector flat = toPlayer;
        flat.y = 0;
        flat.normalize();
        // Facing it now: stand still; the chase starts next frame.
        if (fwd.getAngle(&flat) < turnTolerance) {
          c->stopRotating();
          startWalking(c);
        }
      }
    }

    // Bitten from behind in bullet time: the creature freezes at its next frame.
    if (bulletTimeActive && enteredBBox(c) && !c->reactionFlagA && !c->stopPending && !c->stopped) {
      c->stopAnimationAtNextFrame();
    }
    if (!bulletTimeActive) {
      if (c->stopped) c->restartAnimation();
      if (c->stopPending) c->restartAnimation();
    }
  }
}

void Logic::auditoryReaction() {
  for (PushingSceneObject* c : creatures) {
    if (!c) continue;
    if (c->isTranslating() || c->reactionFlagA || c->stopPending || c->stopped) {
      c->reactionFlagB = false;
      if (c->isRotating() && !c->reactionFlagA) c->stopRotating();
      continue;
    }
    bool heard = false;
    D3Vector toPlayer;
    // In Zirpel Time the world runs at a tenth of its speed: a creature has no time to
    // react to a sound before the insect is on it, so nothing new is heard (what it
    // sees still counts). Without this, taking off behind a human to bite him turns
    // him round before Zirpel Time can be started.
    if (player && !bulletTimeActive) {
      toPlayer = player->position - c->position;
      float dist = toPlayer.length();
      if (player->noiseState == 1) heard = dist < hearingWalking;
      if (player->noiseState == 4) heard = dist < hearingFlying;
    }
    if (!heard) {
      c->reactionFlagB = false;
      if (c->isRotating() && !c->reactionFlagA) c->stopRotating();
      continue;
    }
    c->reactionFlagB = true;
    D3Vector fwd = c->getViewingVector();
    fwd.normalize();
    toPlayer.normalize();
    // Turns toward the sound whatever its field of view; a not-a-number angle turns nothing.
    float a = D3Vector::getAngle0to360(toPlayer, fwd, 0);
    if (a > 180.0f) {
      if (a <= 360.0f - turnTolerance) {
        c->rotate(D3Vector(0, -turnRate, 0));
      } else {
        c->stopRotating();
      }
    } else if (a < 180.0f) {
      if (a >= turnTolerance) {
        c->rotate(D3Vector(0, turnRate, 0));
      } else {
        c->stopRotating();
      }
    }
  }
}
