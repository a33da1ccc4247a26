// EyeLimiter: keeps the third-person eye inside the level. Each frame it looks
// from the insect back toward where the eye wants to be; a wall in the way pulls
// the eye in front of it at once, and a clear way lets it ease back out.
#pragma once

class Camera;
class CollisionDetection;

class EyeLimiter {
 public:
  // Seconds the eye takes to ease from the insect back out to its full distance.
  static constexpr float kEaseSeconds = 1.0f;
  // Room kept between the eye and the surface behind it, and the radius that must be
  // free round the eye (the near plane lies 0.1 in front of it).
  static constexpr float kMargin = 0.12f;
  static constexpr float kRadius = 0.12f;

  // The distance behind the insect the eye was given last.
  float distance = 0.0f;
  // The next step takes the free distance at once instead of easing out to it.
  bool snapNext = true;

  // The next step starts afresh (a level start, a reset of the player).
  void reset();
  // The eye distance after `seconds` when `wanted` is asked for and `clear` is free:
  // never beyond `clear`, coming in at once, going out at most `wanted` per ease time.
  float step(float wanted, float clear, double seconds);
  // One frame for the camera: the way back from its position is measured against the
  // world models and the camera's eye limit set. Without third-person view the limit
  // is lifted and the next step starts afresh.
  void update(Camera* camera, CollisionDetection* collision, double seconds);
  // Lifts the camera's limit and starts afresh.
  void release(Camera* camera);
};
