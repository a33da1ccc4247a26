// The mission's goals frame by frame: blood flow from bites, drains from
// touching the world and plugs, eggs, key locations, bite targets, and the
// status messages and jingles that go with them.
#include "game/MissionLogic.h"

#include <algorithm>
#include <iostream>

#include "audio/Sound.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "world/LevelLoader.h"

// Runs a mission frame by frame on the insect's blood, eggs, key locations and bite targets.
// setTime has to open the frame, because it turns the current box and sucking lists into last
// frame's. checkMLFB is then told of an object whose force box holds the insect and updates blood,
// eggs and locations, while checkMissionStatus weighs the goals and returns the result. The loss
// itself is declared only in checkPlayerStatus, once blood is at 0 or below; the other methods
// just lower blood and leave the cause in lastDrain.
MissionLogic::MissionLogic() { clearMissionLogic(); }

// Calling this twice in one frame would empty the last-frame lists, so entry messages would repeat
// and a waking human would no longer count as ZirpelTimeEnded.
void MissionLogic::setTime(double seconds) {
  frameTime = seconds;
  // A new frame: the boxes the insect was in become last frame's.
  boxesInsideLastFrame.swap(boxesInside);
  // After the swap this list holds entries two frames old, so it must be emptied before the new
  // frame fills it.
  boxesInside.clear();
  suckedLastFrame.swap(suckedNow);
  suckedNow.clear();
}

SceneObject* MissionLogic::playerObject() {
  if (!loader || loader->players.empty()) return nullptr;
  return loader->players[0];
}

void MissionLogic::playStatus(int index) {
  if (sound) sound->playSound(index, false);
}

// Gives the same answer however often it is called in a frame, since it compares only with last
// frame's list. An object that is both key location and plug can therefore ask twice, from
// checkLocation and checkItem.
bool MissionLogic::enteredNow(PushingSceneObject* object) {
  if (std::find(boxesInside.begin(), boxesInside.end(), object) == boxesInside.end()) {
    boxesInside.push_back(object);
  }
  return std::find(boxesInsideLastFrame.begin(), boxesInsideLastFrame.end(), object) ==
         boxesInsideLastFrame.end();
}

// Failure is tested before success, so a frame that completes the last goal and also uses up the
// blood is lost. Without hasObjectives the mission can never be won.
int MissionLogic::checkMissionStatus() {
  if (objectives.bite) checkBite();
  if (objectives.bloodGoal) checkBloodLevel();
  if (playerObject()) checkPlayerStatus();
  if (objectives.failed) return 0;
  if (objectives.locationsDone && objectives.biteDone && objectives.itemsDone &&
      objectives.bloodDone && objectives.hasObjectives) {
    return 1;
  }
  return -1;
}

void MissionLogic::checkPlayerStatus() {
  SceneObject* player = playerObject();
  if (!player) return;
  if (player->collided && !bulletTime) {
    for (auto* object : loader->worldPushingObjects) {
      if (object->collided) drain(player, 10.0 * frameTime, LossCause::CollisionDrain);
      object->collided = false;
    }
    forgetTouches();
    player->collided = false;
  }
  if (player->collided && bulletTime) {
    size_t n = std::min(loader->worldPushingObjects.size(), loader->worldObjects.size());
    for (size_t i = 0; i < n; i++) {
      auto* object = loader->worldObjects[i];
      if (object->collided) drain(player, 15.0 * frameTime, LossCause::CollisionDrain);
      object->collided = false;
    }
    forgetTouches();
    player->collided = false;
  }
  if (player->blood <= 0.0f && !objectives.failed) {
    objectives.failed = true;
    lossCause = lastDrain;
  }
}

void MissionLogic::forgetTouches() {
  // A touch counts in the frame it happened. Left set, a wall brushed on foot (where
  // only pushing objects cost blood) would cost blood at the next touch in Zirpel
  // Time, even when that touch is a bite of a frozen human.
  for (auto* object : loader->worldObjects) object->collided = false;
}

void MissionLogic::drain(SceneObject* player, double amount, LossCause cause) {
  if (amount <= 0.0) return;
  // The cause changes only while blood is left, so a collision drained after a deadly touch in the
  // same frame cannot replace MovingHuman. Blood may end below 0.
  if (player->blood > 0.0f) lastDrain = cause;
  player->blood -= static_cast<float>(amount);
}

// Unlike the bite and location goals, this one is not switched off when met, so lost blood can
// undo it again.
void MissionLogic::checkBloodLevel() {
  SceneObject* player = playerObject();
  if (!player) return;
  float amount = static_cast<float>(objectives.bloodAmount);
  // Hysteresis: on strictly above the amount, off at or below it, so a level
  // sitting exactly on the amount cannot flip the goal every frame.
  if (!objectives.bloodDone) {
    if (player->blood > amount) {
      objectives.bloodDone = true;
      messages.push_back("Mhmmm tasty - enough blood sucked in!");
      playStatus(0);
    }
  } else if (player->blood <= amount) {
    objectives.bloodDone = false;
    messages.push_back("Gimme more blood!");
  }
}

void MissionLogic::checkBite() {
  objectives.biteDone = false;
  // resize keeps the marks already made, and nothing here takes them back. If several objects
  // share a target's id, one bitten object is enough.
  objectives.bitten.resize(objectives.biteTargets.size(), false);
  if (loader) {
    for (size_t i = 0; i < objectives.biteTargets.size(); i++) {
      for (auto* object : loader->allObjects) {
        if (object->bitten && object->id == objectives.biteTargets[i]) {
          objectives.bitten[i] = true;
        }
      }
    }
  }
  objectives.biteDone =
      !objectives.biteTargets.empty() &&
      std::all_of(objectives.bitten.begin(), objectives.bitten.end(), [](bool b) { return b; });
  if (objectives.biteDone) {
    // Ends the calls from checkMissionStatus, so the message and jingle come once and biteDone
    // stays true.
    objectives.bite = false;
    messages.push_back("Good job - you have sucked them all!");
    playStatus(0);
  }
}

void MissionLogic::checkMLFB(PushingSceneObject* object) {
  if (!object) return;
  if (objectives.reachLocation) checkLocation(object);
  checkItem(object);
}

void MissionLogic::checkLocation(PushingSceneObject* object) {
  objectives.locationsDone = false;
  objectives.locationReached.resize(objectives.locations.size(), false);
  // Asked before the id comparison, so the box is recorded even when it is no key location.
  bool entered = enteredNow(object);
  for (size_t i = 0; i < objectives.locations.size(); i++) {
    if (objectives.locations[i] != object->id) continue;
    objectives.locationReached[i] = true;
    // Once per entry into the box, not on every frame spent inside it.
    if (entered) {
      messages.push_back("You have reached a key location");
      playStatus(0);
    }
  }
  objectives.locationsDone =
      !objectives.locations.empty() &&
      std::all_of(objectives.locationReached.begin(), objectives.locationReached.end(),
                  [](bool b) { return b; });
  if (objectives.locationsDone) {
    // Stops checkMLFB from coming back here, which would reset locationsDone and post the message
    // again.
    objectives.reachLocation = false;
    messages.push_back("Yeah - all locations done!");
    playStatus(0);
  }
}

void MissionLogic::checkItem(PushingSceneObject* object) {
  SceneObject* player = playerObject();
  switch (object->creatureKind) {
    case 2: {  // egg
      object->setPosition(D3Vector(0, -1000, 0), false);
      if (!player) break;
      player->itemsFound += 1;
      if (!objectives.itemsDone) {
        int missing = objectives.itemCount - player->itemsFound;
        std::cout << objectives.itemCount << " - " << player->itemsFound << std::endl;
        // A count already reached (also a goal of 0 eggs) is complete, never "-1 missing".
        if (missing > 0) {
          messages.push_back(std::to_string(missing) + " objects missing");
        } else {
          messages.push_back("You have found all objects");
          objectives.itemsDone = true;
        }
        playStatus(0);
      }
      break;
    }
    case 0:  // human: frozen means a safe bite, moving means death
      if (object->stopped || object->stopPending) {
        object->bitten = true;
        if (std::find(suckedNow.begin(), suckedNow.end(), object) == suckedNow.end())
          suckedNow.push_back(object);
        action_sucking();
      } else {
        // Sucked from in the last frame and moving now: Zirpel Time ended on the insect.
        // Still moving in Zirpel Time: the human was watching and could not be frozen.
        bool caught = std::find(suckedLastFrame.begin(), suckedLastFrame.end(), object) !=
                      suckedLastFrame.end();
        if (player && player->blood > 0.0f)
          lastDrain = caught       ? LossCause::ZirpelTimeEnded
                      : bulletTime ? LossCause::SeenHuman
                                   : LossCause::MovingHuman;
        action_dying();
      }
      break;
    case 3: {  // repellent plug
      bool entered = enteredNow(object);
      if (!sick && entered) messages.push_back("Arg, these anti zirpel plugs are making me sick.");
      D3Vector eye = camera ? camera->position : (player ? player->position : object->position);
      D3Vector apart = eye - object->position;
      int level = static_cast<int>(20.0f - apart.length());
      if (level < 1) level = 1;
      if (level >= sicknessLevel) sicknessLevel = level;
      sick = true;
      if (player) drain(player, frameTime, LossCause::PlugDrain);
      break;
    }
    default:  // birds and anything else
      break;
  }
}

void MissionLogic::action_sucking() {
  SceneObject* player = playerObject();
  // Applies per call, so being inside two frozen humans at once doubles the flow: 2 per second
  // over 0.02 s gives 0.04 for each.
  if (player) player->blood += static_cast<float>(suckRate * frameTime);
}

void MissionLogic::action_dying() {
  SceneObject* player = playerObject();
  if (!player) return;
  // Does not set failed itself; checkPlayerStatus finds the blood at 0 and declares the loss.
  player->blood = 0.0f;
  if (sound) {
    sound->stopPlaying();
    sound->playSound(1, false);
  }
  player->sound.stopLooping();
}

void MissionLogic::clearMissionLogic() {
  objectives.clear();
  // These lists hold plain pointers that are not owned here, so they are emptied without deleting
  // anything.
  boxesInside.clear();
  boxesInsideLastFrame.clear();
  suckedNow.clear();
  suckedLastFrame.clear();
  lossCause = LossCause::None;
  lastDrain = LossCause::None;
}

std::string MissionLogic::lossReason(LossCause cause) {
  switch (cause) {
    case LossCause::MovingHuman:
      return "You touched a human who was not frozen in Zirpel Time.";
    case LossCause::SeenHuman:
      return "The human saw you coming, so Zirpel Time could not freeze them.";
    case LossCause::ZirpelTimeEnded:
      return "Zirpel Time ended while you were still inside a human.";
    case LossCause::PlugDrain:
      return "The anti zirpel plugs drained your blood.";
    case LossCause::CollisionDrain:
      return "Your blood ran out from bumping into things.";
    default:
      return "";
  }
}
