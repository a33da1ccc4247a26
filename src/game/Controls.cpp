// Controls: the mode switch and the mode table, the time factors of pause and
// bullet time and the view queries the frame loop reads. The input, mode, option,
// movement and editor parts live in the Controls_*.cpp files beside this one.
#include "game/Controls.h"

#include <string>

#include "math/Camera.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"

// ---- construction and modes ----

Controls::Controls(int width, int height, Camera* cam)
    : windowWidth(width), windowHeight(height), camera(cam) {
  // The camera is read at once, so cam must not be null. The pose kept here is what
  // toggleFreeCamera restores if free mode is left before that method has saved a newer one.
  savedView = camera->getViewVector();
  savedUp = camera->getUpVector();
  savedPosition = camera->getPosition();
  savedRotation = camera->getRotation();
}

void Controls::ctrlMenu(GameMenu* menu) { gameMenu = menu; }

void Controls::ctrlModel(SceneObject* model) {
  // Null is accepted and detaches the player; the other methods test for it before use. Animation
  // 2 is the one walk mode plays with no move key held, 1 the one with a key held, 0 the one for
  // flying.
  player = model;
  if (!player) return;
  if (ctrlMode == kWalk) player->animate(2, true);
  if (ctrlMode == kFly) player->animate(0, true);
}

int Controls::getCtrlMode() { return ctrlMode; }

void Controls::setCtrlMode(int mode) {
  // Only one earlier mode is remembered, and togglePause and the Delete key write the same field.
  // A second unsetCtrlMode in a row therefore stays in the mode the first one restored.
  previousMode = ctrlMode;
  ctrlMode = mode;
  Init();
}

void Controls::unsetCtrlMode() {
  ctrlMode = previousMode;
  Init();
}

void Controls::Init() {
  // Runs the entry steps of whatever ctrlMode already holds, so the mode has to be assigned before
  // the call. Free and menu mode need no more than their settings.
  switch (ctrlMode) {
    case kFree:
    case kMenu:
      applyModeSettings(ctrlMode);
      break;
    case kWalk:
      ctrlWalk_Init();
      break;
    case kFly:
      ctrlFly_Init();
      break;
    case kEditor:
      ctrlEditor_Init();
      break;
    default:
      break;
  }
}

void Controls::applyModeSettings(int m) {
  // The range test relies on kFree being the lowest and kEditor the highest mode value. Anything
  // outside changes nothing.
  if (m < kFree || m > kEditor) return;
  // Every mode starts from these common speeds and then overrides some, so the slower walking
  // values do not leak into flight.
  mouseSensitivity = 0.3f;
  turnSpeed = 35.0f;
  moveSpeed = 10.0f;
  strafeSpeed = 10.0f;
  liftSpeed = 10.0f;
  switch (m) {
    case kFree:
      playerMode = false;
      camera->setThirdPersonView(false, camDistance);
      break;
    case kMenu:
      playerMode = false;
      camera->setThirdPersonView(false, camDistance);
      // The menu and the editor drop any zoomed or widened view. Walking and flying leave fov
      // alone, which lets the walk step narrow a view still wide from flight.
      fov = baseFov;
      reshapeNeeded = true;
      break;
    case kWalk:
      moveSpeed = 5.0f;
      strafeSpeed = 3.0f;
      liftSpeed = 3.0f;
      camDistance = 1.0f;
      playerMode = true;
      camera->setThirdPersonView(true, camDistance);
      break;
    case kFly:
      // camDistance is not set here, so flight keeps the distance of the mode before it: 1 after
      // walking, the current zoom after editing.
      playerMode = true;
      camera->setThirdPersonView(true, camDistance);
      break;
    case kEditor:
      zoomSpeed = 10.0f;
      scaleSpeed = 1.0f;
      fovSpeed = 10.0f;
      camDistance = 10.0f;
      playerMode = false;
      camera->setThirdPersonView(true, camDistance);
      fov = baseFov;
      reshapeNeeded = true;
      break;
  }
}

std::string Controls::modeName(int mode) {
  switch (mode) {
    case kFree:
      return "FREE";
    case kWalk:
      return "WALK";
    case kFly:
      return "FLY";
    case kMenu:
      return "MENU";
    case kEditor:
      return "EDITOR";
    default:
      return "?";
  }
}

// ---- time factors and view queries ----

float Controls::getBulletTime() { return bulletTime ? worldTimeFactor : 1.0f; }
float Controls::getPlayerBulletTime() { return bulletTime ? playerTimeFactor : 1.0f; }

// Time stops by zeroing both factors and turning bulletTime on, because the two getters return 1
// while it is off. Unlike togglePause this leaves ctrlMode alone. Resuming ends with bulletTime
// off, even if it was running before the pause.
void Controls::doPause(bool pause) {
  if (pause) {
    worldTimeFactor = 0.0f;
    playerTimeFactor = 0.0f;
    bulletTime = true;
    paused = true;
  } else {
    // The zeros must be replaced here, or the next bullet time would start with the world and the
    // player standing still.
    worldTimeFactor = savedWorldTimeFactor;
    playerTimeFactor = savedPlayerTimeFactor;
    bulletTime = false;
    paused = false;
  }
}

float Controls::getPerspective() { return fov; }
bool Controls::getReshape() { return reshapeNeeded; }
void Controls::setReshape(bool needed) { reshapeNeeded = needed; }
bool Controls::showFPS() { return showFps; }

void Controls::togglePause() {
  // Pausing borrows bulletTime, so both flags set means paused, and both clear means running
  // normally. Running Init after the mode is put back restores its speeds and camera view, which
  // the menu's settings replaced.
  if (bulletTime && paused) {
    worldTimeFactor = savedWorldTimeFactor;
    playerTimeFactor = savedPlayerTimeFactor;
    bulletTime = false;
    paused = false;
    ctrlMode = previousMode;
    Init();
  } else if (!bulletTime && !paused) {
    if (gameMenu) gameMenu->screenInitialised = false;
    worldTimeFactor = 0.0f;
    playerTimeFactor = 0.0f;
    bulletTime = true;
    paused = true;
    // Saved before ctrlMode is overwritten, since the resume branch goes back to this mode.
    previousMode = ctrlMode;
    ctrlMode = kMenu;
    Init();
  }
  // Bullet time running: the game cannot be paused.
}
