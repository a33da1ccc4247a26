// Logic: the level's life each frame. Pushers (world pushing objects) drift or
// pull the insect while it is inside their force box; creatures (the other
// pushing objects) see and hear it, turn, chase it, and freeze in bullet time.
#pragma once

#include <string>
#include <vector>

#include "app/Debug.h"
#include "math/D3Vector.h"

class Camera;
class SceneObject;
class PushingSceneObject;
class MissionLogic;

class Logic {
 public:
  const char* name = "Logic";
  float version = 1.0f;
  Debug debug;

  Camera* camera = nullptr;                    // its position is the insect's position
  std::vector<PushingSceneObject*> pushers;    // world pushing objects
  std::vector<PushingSceneObject*> creatures;  // the other pushing objects
  SceneObject* player = nullptr;               // the player's model; may be null
  int32_t pusherCount = 0;
  int32_t creatureCount = 0;

  // Creature parameters: shared state, rewritten per creature from its kind.
  float fieldOfView = 160.0f;
  float turnTolerance = 10.0f;
  int32_t idleAnimation = 10;
  int32_t walkAnimation = 1;
  int32_t afterWalkAnimation = 6;
  float hearingWalking = 1.0f;
  float hearingFlying = 25.0f;
  float turnRate = 150.0f;
  float chaseSpeed = 6.0f;
  float sightRange = 15.0f;

  bool bulletTimeActive = false;         // set by the level loop every frame
  MissionLogic* missionLogic = nullptr;  // null while a level is edited

  // Sound sample chosen by the last creature that started a chase (-1 none yet).
  int lastSoundChoice = -1;

  // Empty lists, the start values above, and the fixed random seed 100.
  Logic();
  // Takes the level's camera, world pushing objects and player (may be null).
  void init(Camera* camera, std::vector<PushingSceneObject*> pushers, SceneObject* player);
  // Takes the level's creatures (non-world pushing objects).
  void setHumans(std::vector<PushingSceneObject*> creatures);
  // Birds call now and then while nothing else makes them sing, so a room with birds
  // sounds like one: each bird not already sounding calls every 4 to 7 s of world time.
  void creatureCalls(double dt);
  std::vector<double> callTimers;  // seconds to each creature's next call (parallel to creatures)
  // True when the camera lies strictly inside the object's world force box.
  bool enteredBBox(PushingSceneObject* object);
  // Tells the mission logic that the insect is inside the object's force box.
  void enteredBBoxML(PushingSceneObject* object);
  // Moves the camera by every pusher whose box holds it; frames of 0.1 s or more do nothing.
  void pushingForce(double dt);
  // Displacement of a linear pusher over dt seconds.
  D3Vector LinearForce(PushingSceneObject* object, double dt);
  // Displacement of a gravitation pusher on a point at position over dt seconds.
  D3Vector GravitationForce(PushingSceneObject* object, D3Vector position, double dt);
  // Sight, turning, chasing and bullet-time freezing of every creature.
  void followPlayer();
  // Hearing and turning toward the sound of every creature.
  void auditoryReaction();

 private:
  // Writes the creature parameters of a kind into the shared fields.
  void setParameters(int kind);
  // Starts the walk animation unless it already plays.
  void startWalking(SceneObject* creature);
};
