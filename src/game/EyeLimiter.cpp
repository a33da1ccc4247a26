// EyeLimiter: the third-person eye pulled in front of walls and eased back out.
#include "game/EyeLimiter.h"

#include <algorithm>

#include "game/CollisionDetection.h"
#include "math/Camera.h"

void EyeLimiter::reset() { snapNext = true; }

float EyeLimiter::step(float wanted, float clear, double seconds) {
  float target = std::min(wanted, clear);
  if (snapNext || distance > target) {
    distance = target;
  } else {
    // Linear, so the whole way out takes kEaseSeconds whatever the frame rate.
    float grow = static_cast<float>(std::max(0.0, seconds)) * wanted / kEaseSeconds;
    distance = std::min(target, distance + grow);
  }
  snapNext = false;
  return distance;
}

void EyeLimiter::update(Camera* camera, CollisionDetection* collision, double seconds) {
  if (!camera->thirdPerson || !(camera->thirdPersonDistance > 0)) {
    release(camera);
    return;
  }
  float wanted = camera->thirdPersonDistance;
  D3Vector back = camera->getViewVector() * -1.0f;
  float clear = collision->clearDistance(camera->getPosition(), back, wanted, kMargin, kRadius);
  camera->eyeDistanceLimit = step(wanted, clear, seconds);
}

void EyeLimiter::release(Camera* camera) {
  camera->eyeDistanceLimit = -1.0f;
  reset();
}
