// MissionLogic: decides frame by frame whether the running mission is won,
// lost or still open; moves the insect's blood, counts eggs, key locations and
// bitten humans, and posts the status messages the level loop shows.
#pragma once

#include <string>
#include <vector>

#include "app/Debug.h"
#include "world/Objectives.h"

class Camera;
class LevelLoader;
class PushingSceneObject;
class SceneObject;
class Sound;

class MissionLogic {
 public:
  // What ended a lost mission; recorded where the loss is decided.
  enum class LossCause {
    None,             // not lost (or lost by a rule that names no cause)
    MovingHuman,      // flew or walked into a human that was not frozen
    SeenHuman,        // touched in Zirpel Time a human who had seen the insect coming
    ZirpelTimeEnded,  // still inside a bitten human when Zirpel Time ran out
    PlugDrain,        // the anti zirpel plugs drained the last blood
    CollisionDrain,   // bumping into the world drained the last blood
  };

  const char* name = "MissionLogic";
  float version = 1.0f;
  Debug debug;

  LevelLoader* loader = nullptr;          // players entry 0 and the object lists
  Camera* camera = nullptr;               // the player's eye
  bool bulletTime = false;                // bullet time runs this frame
  double frameTime = 0.0;                 // seconds of the current frame
  int32_t suckRate = 2;                   // blood per second while sucking
  int32_t sicknessLevel = 1;              // plug sickness strength, 1 to 20
  bool sick = false;                      // inside a plug's box this frame
  Sound* sound = nullptr;                 // status sounds: 0 "victory", 1 "die"
  Objectives objectives;                  // the running mission's goals and progress
  std::vector<std::string> messages;      // posted since the level loop last took them
  LossCause lossCause = LossCause::None;  // why the mission failed, once it has
  LossCause lastDrain = LossCause::None;  // what took blood most recently

  // Boxes (plugs, key locations) that held the insect in this and the last frame,
  // so their message and jingle come once per entry rather than every frame.
  std::vector<PushingSceneObject*> boxesInside;
  std::vector<PushingSceneObject*> boxesInsideLastFrame;
  // Humans the insect sucked from in this and the last frame: one that wakes
  // with the insect still inside caught it when Zirpel Time ended.
  std::vector<PushingSceneObject*> suckedNow;
  std::vector<PushingSceneObject*> suckedLastFrame;

  // Starts with cleared objectives.
  MissionLogic();
  // Stores the frame time in seconds; called once at the start of every frame.
  void setTime(double seconds);
  // 0 failed, 1 accomplished, -1 still running.
  int checkMissionStatus();
  // Drains blood for touched world objects and marks the mission failed at 0 blood.
  void checkPlayerStatus();
  // Blood goal with hysteresis: on above the amount, off at or below it.
  void checkBloodLevel();
  // Marks bitten targets; completes the bite goal once all are bitten.
  void checkBite();
  // The insect is inside this object's force box.
  void checkMLFB(PushingSceneObject* object);
  // Key location reached.
  void checkLocation(PushingSceneObject* object);
  // Egg found, human bitten or deadly, plug sickness.
  void checkItem(PushingSceneObject* object);
  // Blood flows from a frozen human into the insect.
  void action_sucking();
  // Touching a moving human: blood to 0 and the death sound.
  void action_dying();
  // Clears the touch flags of every world object once this frame's touches are paid.
  void forgetTouches();
  // Puts the objectives into the cleared state.
  void clearMissionLogic();
  // The short line the game-over screen shows for a cause ("" for None).
  static std::string lossReason(LossCause cause);

 private:
  // The player (entry 0 of the loader's players) or null.
  SceneObject* playerObject();
  // Plays a status sound once, if the status sound object exists.
  void playStatus(int index);
  // Takes blood from the player; the drain that takes the last of it names the loss.
  void drain(SceneObject* player, double amount, LossCause cause);
  // Records that the insect is inside the box now; true if it was not inside last frame.
  bool enteredNow(PushingSceneObject* object);
};
