// SceneObject: one placed instance of an MD2 model with its gameplay fields. It
// advances its path, rotation and animation inside its own draw call by the time
// step given, draws in any of the three render modes, and offers the simple
// collision shapes and the placement matrix that collision detection needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "math/D3Vector.h"
#include "render/Animation.h"
#include "render/BoundingBox.h"
#include "render/MD2Format.h"

class MD2Loader;
class Texture;

// Directions of path following: toward the current point, and the one used last step.
struct Translation {
  D3Vector direction;
  D3Vector lastDirection;
};

// Collision sphere: radius, centre, and the centre's offset from the position.
struct Sphere {
  float radius = 0.0f;
  D3Vector center;
  D3Vector offset;
};

// Floor-reflection effect of an object.
struct Reflection {
  bool enabled = false;
  float strength = 0.0f;
};

class SceneObject {
 public:
  D3Vector position;
  D3Vector lastPosition;   // position at the end of the last draw with a non-zero step
  D3Vector rotationSpeed;  // degrees per second about x, y, z while rotating
  D3Vector up;             // camera up when the object was built
  bool rotating = false;
  Translation translation;
  std::vector<D3Vector> pathPoints;  // the current path (owned)
  int pathCount = 0;
  int pathIndex = 0;  // point being approached
  bool pathLoop = false;
  bool translating = false;
  bool newSegment = false;  // first step toward the current point still to come
  float pathSpeed = 0.0f;   // units per second
  float reachDistance = 0.1f;
  std::vector<Animation> anims;  // own copies of the model's sets
  int currentAnim = 0;
  int animCount = 0;
  bool animating = false;
  bool loopAnim = false;
  int nextAnim = -1;  // set to switch to when the current one ends; <= 0 none
  bool nextAnimLoop = false;
  bool translatedThisFrame = false;
  bool steppedThisFrame = false;  // a draw with a non-zero time step ran this frame
  int16_t collisionMode = 2;      // 0 sphere, 1 vertical cylinder, 2 box
  Sphere sphere;
  float cylinderRadius = 0.0f;
  D3Vector cylinderCenter;
  float cylinderMinY = 0.0f, cylinderMaxY = 0.0f;
  BoundingBox box;
  float modelview[16] = {0};  // result of getModelviewMatrix
  bool isPushing = false;
  bool stopPending = false;  // stop at the next frame change
  int stopFrame = 0;
  int stopFrameDelta = 0;
  bool stopped = false;  // the animation stopped by itself
  int frozenFrame = 0;   // frame shown while not animating
  bool justSwitched = false;
  bool rebase = false;
  bool occludesCamera = false;  // between the third-person eye and the insect
  Texture* texture = nullptr;
  bool isPlayer = false;
  float depth = 0.0f;  // distance in front of the camera (culling)
  std::string name;
  int id = 0;
  int creatureKind = -1;  // 0 human, 1 bird, 2 egg, 3 repellent plug, -1 other
  bool useMaterialList = false;
  unsigned int boxList = 0;  // display list of the occlusion box
  // The corners that list draws, relative to the position (corner c: bit 0 max x,
  // bit 1 max y, bit 2 max z before the turn), so culling can test the box on the CPU.
  float boxListCorners[24] = {0};
  bool boxListHasBox = false;
  Reflection reflection;
  D3Vector safePosition;  // last position known free of collisions
  bool backfaceCulling = true;
  double angles[3] = {0.0, 0.0, 0.0};  // x, y, z in degrees, each in [0, 360]
  float scale = 1.0f;
  MD2Loader* model = nullptr;
  bool isWorld = false;
  bool rotOnceYSet = false;
  float rotOnceY = 0.0f;
  bool collided = false;
  int32_t noiseState = 0;  // 1 walking, 4 flying (player)
  float blood = 30.0f;
  int itemsFound = 0;
  float flySpeed = 0.0f;
  bool reactionFlagA = false;  // chasing
  bool reactionFlagB = false;  // heard the insect
  bool bitten = false;
  Sound sound;

  // The format's normal table, filled when the first object is built.
  static D3Vector lightnormals[kMd2NormalCount];
  static bool lightnormals_loaded;
  // Told of every model draw with the frame it shows, with the object's matrices and
  // state already set; the frame bench records what a level draws through it.
  static void (*drawObserver)(SceneObject* object, int frame);

  // No GL context needed.
  SceneObject();
  // Releases the occlusion-box list; the path and animation copies go with the object.
  // Needs a GL context once the list was made.
  virtual ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // Places the object: model, texture, position (also the last position) and scale.
  // No GL context needed.
  void init(MD2Loader* model, Texture* texture, D3Vector* position, float scale);
  // Moves the object; alsoLast moves the last position too. No GL context needed.
  void setPosition(D3Vector p, bool alsoLast);
  // No GL context needed.
  D3Vector getPosition();
  // No GL context needed.
  D3Vector getLastPosition();
  // 1, -1 or 0. No GL context needed.
  static int getSign(float v);
  // No GL context needed.
  bool isPushingSceneObject();

  // Starts turning at the given degrees per second about x, y, z. No GL context needed.
  void rotate(D3Vector speed);
  // No GL context needed.
  void stopRotating();
  // No GL context needed.
  bool isRotating();
  // Follows a copy of the given points at speed units per second. No GL context needed.
  void translate(D3Vector* points, int count, float speed, bool loop);
  // Drops the path. No GL context needed.
  void stopTranslating();
  // No GL context needed.
  bool isTranslating();
  // Facing direction in the horizontal plane: (-sin y, 0, -cos y). No GL context needed.
  D3Vector getViewingVector();

  // Takes own copies of the model's animation sets. No GL context needed.
  void setAnims(std::vector<Animation*> sets, int count);
  // Starts a set from its first frame (an unknown set plays set 0). No GL context needed.
  void animate(int set, bool loop);
  // Set to continue with when the current one runs out (an unknown set means none).
  // No GL context needed.
  void setNextAnimation(int set, bool loop);
  // Animates again, looping, from where it stands. No GL context needed.
  void restartAnimation();
  // No GL context needed.
  void stopAnimationLoop();
  // No GL context needed.
  void stopAnimating();
  // No GL context needed.
  bool isAnimating();
  // Requests a stop at the next frame change; drops the path and the rotation.
  // No GL context needed.
  void stopAnimationAtNextFrame();
  // Completes a requested stop once a frame step happened. No GL context needed.
  void checkAnimationStop();
  // Advances the animation by dt when advance is set; in immediate mode also issues
  // the blended normal and position of the given model vertex.
  // Needs a GL context only for a vertex (vertex >= 0) in immediate mode.
  void performAnimation(bool advance, double dt, int vertex);
  // One step along the path (only for dt below 0.1 s). No GL context needed.
  void performTranslation(double dt);
  // Advances the angles by dt when rotating, then applies them to the matrix. Needs a GL context.
  void performRotation(double dt);
  // Advances the angles by dt when rotating, keeping each in [0, 360]. No GL context needed.
  void advanceRotation(double dt);

  // Advances and draws the object; dt is the already scaled frame time in seconds.
  // Needs a GL context.
  void render_glcmd(double dt);
  // The time step of render_glcmd without the drawing, for an object culled from
  // this frame: a creature out of sight still turns, walks and keeps its sound on it.
  // No GL context needed.
  void advanceUndrawn(double dt);
  // Draws or compiles the object's box for occlusion queries. Needs a GL context.
  void render_boundingBox_OC(bool callList, bool compile);
  // The placement matrix (position, rotations, axis turn; no scale), multiplied
  // onto the current model-view matrix when a graphics context exists.
  // No GL context needed; with one it also sets the matrix.
  float* getModelviewMatrix();
  // The model's box (entry `frame` when kept per frame) scaled by scale * factor
  // and moved to the position. No GL context needed.
  BoundingBox getBBox(int frame, float factor);
  // Chooses the collision shape and fits it to the whole box or one frame's (-1: whole).
  // No GL context needed.
  void setCollisionMode(short mode, int frame);
  // No GL context needed.
  short getCollisionMode();
  // The shape at the current position: sphere (radius, centre x, y, z), cylinder
  // (radius, centre x, y, z) or box (six floats). No GL context needed.
  float* getCollisionObject();

  // Placement matrix without the graphics library: translate, angles y, z, x, the
  // model and once-rotations about up, then the z-up to y-up turn (column-major).
  // No GL context needed.
  void placementMatrix(float* out);
  // Frame a draw shows now (the blend's pair, or frozenFrame when not animating).
  // No GL context needed.
  void shownFrames(int& current, int& next, double& blend);

 private:
  float collisionRecord[6] = {0};
  bool stepAnimation(double dt);
  void emitVertex(int vertex, int current, int next, double blend);
  int clampFrame(int frame);
  void moveAlong(double dt);
};
