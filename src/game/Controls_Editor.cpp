// Controls in the editor: its keys, arrows and buttons, the idle step that moves,
// turns, scales and resizes the selected object by the held keys, and the step
// turn and floor helpers.
#include <GL/freeglut.h>

#include <algorithm>
#include <iostream>

#include "app/Platform.h"
#include "game/Controls.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"

namespace {
const char kBoxKeyChars[Controls::kBoxKeyCount + 1] = "uUiIoOjJkKlL";
}  // namespace

// ---- editor keys ----

int Controls::boxKeyIndex(unsigned char key) {
  for (int i = 0; i < kBoxKeyCount; ++i)
    if (kBoxKeyChars[i] == key) return i;
  return -1;
}

void Controls::ctrlEditor_keyboard(unsigned char key) {
  const int box = boxKeyIndex(key);
  if (box >= 0) {
    boxKeys[box] = true;
    return;
  }
  if (holdMoveKey(key)) return;
  switch (key) {
    case 9:
      if (gameMenu) gameMenu->toggleSO(-1);
      break;
    case ' ':
      ctrlMode = kWalk;
      ctrlWalk_Init();
      break;
    case 'r':
      keyUp = true;
      break;
    case 'f':
      keyDown = true;
      break;
    case 'q':
      arrowLeft = true;
      break;
    case 'e':
      arrowRight = true;
      break;
    case 'Q':
    case 'E':
      // Each step turn is a step of its own in the editor's history.
      if (gameMenu) gameMenu->commitEdits();
      stepTurn(key == 'E');
      if (gameMenu) gameMenu->commitEdits("step turn");
      break;
    case kCtrlZ:
      if (gameMenu) gameMenu->undoEdit();
      break;
    case kCtrlY:
      if (gameMenu) gameMenu->redoEdit();
      break;
    case 'R':
      keyScaleUp = true;
      break;
    case 'F':
      keyScaleDown = true;
      break;
    case 'c':
      keyFovUp = true;
      break;
    case 'x':
      keyFovDown = true;
      break;
    case 'v':
      if (!gameMenu) break;
      if (gameMenu->collisionsOn) {
        gameMenu->collisionsOn = false;
        gameMenu->clearCD();
        message("CD deactivated");
      } else {
        gameMenu->initCD();
        gameMenu->collisionsOn = true;
        message("CD activated");
      }
      break;
    case 't':
      Init();
      break;
    case 'y':
      floorModel();
      break;
    default:
      break;
  }
}

void Controls::ctrlEditor_arrow_keys(int key) {
  switch (key) {
    case GLUT_KEY_PAGE_UP:
      keyZoomIn = true;
      break;
    case GLUT_KEY_PAGE_DOWN:
      keyZoomOut = true;
      break;
    default:
      ctrlFree_arrow_keys(key);
      break;
  }
}

void Controls::ctrlEditor_mouse_button(int button, int state) {
  if (button != GLUT_LEFT_BUTTON) return;
  const bool shiftOnly = Platform::modifiers() == GLUT_ACTIVE_SHIFT;
  keyZoomOut = shiftOnly;
  keyZoomIn = !shiftOnly;
}

// ---- editor steps ----

void Controls::ctrlEditor_idlefunc(double dt) {
  if (bulletTime) dt *= worldTimeFactor;
  const float t = static_cast<float>(dt);
  if (keyForward) moveLevel(moveSpeed * t);
  if (keyBack) moveLevel(-moveSpeed * t);
  if (keyLeft) camera->strafeLR(-strafeSpeed * t);
  if (keyRight) camera->strafeLR(strafeSpeed * t);
  if (keyUp) camera->strafeUD(liftSpeed * t);
  if (keyDown) camera->strafeUD(-liftSpeed * t);
  if (keyFovUp) {
    fov = std::clamp(fov + fovSpeed * t, 0.1f, 179.0f);
    reshapeNeeded = true;
  }
  if (keyFovDown) {
    fov = std::clamp(fov - fovSpeed * t, 0.1f, 179.0f);
    reshapeNeeded = true;
  }
  editorObjectStep(dt);
  if (keyZoomIn) camDistance -= zoomSpeed * t;
  if (keyZoomOut) {
    camDistance += zoomSpeed * t;
    if (camDistance < 0) camDistance = 0;
  }
  camera->setThirdPersonView(true, camDistance);
  updatePlayer();
}

void Controls::editorObjectStep(double dt) {
  if (!player) return;
  const float t = static_cast<float>(dt);
  if (keyScaleUp) player->scale += scaleSpeed * t;
  if (keyScaleDown) player->scale -= scaleSpeed * t;
  if (arrowLeft) {
    player->rotOnceYSet = true;
    player->rotOnceY += turnSpeed * t;
    if (player->rotOnceY >= 360.0f) {
      player->rotOnceY = 0.0f;
      player->rotOnceYSet = false;
    }
  }
  if (arrowRight) {
    player->rotOnceYSet = true;
    player->rotOnceY -= turnSpeed * t;
    if (player->rotOnceY <= -360.0f) {
      player->rotOnceY = 0.0f;
      player->rotOnceYSet = false;
    }
  }
  if (player->isPushingSceneObject()) {
    auto* pusher = static_cast<PushingSceneObject*>(player);
    // Key pairs (grow, shrink) for max x, max y, max z, min x, min y, min z.
    for (int bound = 0; bound < 6; ++bound) {
      if (boxKeys[2 * bound]) pusher->forceBox[bound] += 5.0f * t;
      if (boxKeys[2 * bound + 1]) pusher->forceBox[bound] -= 5.0f * t;
    }
  }
}

bool Controls::editHeld() const {
  bool held = keyForward || keyBack || keyLeft || keyRight || keyUp || keyDown || arrowLeft ||
              arrowRight || arrowUp || arrowDown || keyScaleUp || keyScaleDown;
  for (bool box : boxKeys) held = held || box;
  return held;
}

void Controls::ctrlEditor_Init() {
  applyModeSettings(kEditor);
  if (player) player->animate(0, true);
}

// ---- editor helpers ----

void Controls::stepTurn(bool clockwise) {
  if (!player) return;
  player->rotOnceYSet = true;
  const int yaw = static_cast<int>(player->rotOnceY);
  if (clockwise) {
    const float own = player->model ? player->model->modelRotation : -90.0f;
    const int result = yaw - static_cast<int>(own) % 90 + 90;
    player->rotOnceY = static_cast<float>(result);
    if (result >= 360) {
      player->rotOnceY = 0.0f;
      player->rotOnceYSet = false;
    }
  } else {
    const int result = yaw + yaw % 90 - 90;
    player->rotOnceY = static_cast<float>(result);
    if (result <= -360) {
      player->rotOnceY = 0.0f;
      player->rotOnceYSet = false;
    }
  }
}

void Controls::floorModel() {
  if (!player || !player->model || player->model->bboxes.empty()) return;
  const BoundingBox& box = player->model->bboxes[0];
  std::cout << "MAxY: " << box.maxY << " MINY" << box.minY << std::endl;
  D3Vector p = camera->getPosition();
  p.y = -box.minY * player->scale;
  camera->setPosition(p);
}
