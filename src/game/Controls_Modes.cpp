// Controls mode handlers of the free camera, walk, fly and the menus: the keys,
// arrows and buttons each mode gives a meaning of its own. The editor's handlers
// are in Controls_Editor.cpp.
#include <GL/freeglut.h>

#include <cctype>

#include "game/Controls.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"

// ---- mode handlers ----

bool Controls::holdMoveKey(unsigned char key) {
  switch (key) {
    case 'w':
      keyForward = true;
      return true;
    case 's':
      keyBack = true;
      return true;
    case 'a':
      keyLeft = true;
      return true;
    case 'd':
      keyRight = true;
      return true;
    default:
      return false;
  }
}

void Controls::ctrlFree_keyboard(unsigned char key) {
  if (holdMoveKey(key)) return;
  switch (key) {
    case 'r':
      keyUp = true;
      break;
    case 'f':
      keyDown = true;
      break;
    default:
      break;
  }
}

void Controls::ctrlWalk_keyboard(unsigned char key) {
  if (holdMoveKey(key)) {
    if (player) player->animate(1, true);
    return;
  }
  switch (key) {
    case ' ':
      ctrlMode = kFly;
      ctrlFly_Init();
      break;
    case 'r':
      toggleZoom();
      break;
    default:
      break;
  }
}

void Controls::ctrlWalk_keyboardUp(unsigned char key) {
  const unsigned char k = static_cast<unsigned char>(std::tolower(key));
  if (k != 'w' && k != 's' && k != 'a' && k != 'd') return;
  if (player && !keyForward && !keyBack && !keyLeft && !keyRight) player->animate(2, true);
}

void Controls::ctrlFly_keyboard(unsigned char key) {
  if (holdMoveKey(key)) return;
  switch (key) {
    case ' ':
      ctrlMode = kWalk;
      ctrlWalk_Init();
      break;
    case 'f':
      if (!paused) bulletTime = !bulletTime;
      break;
    case 'r':
      toggleZoom();
      break;
    default:
      break;
  }
}

void Controls::ctrlMenu_keyboard(unsigned char key) {
  if (!gameMenu) return;
  switch (key) {
    case 13:
      gameMenu->enterMenuItem();
      break;
    case 'w':
      gameMenu->goUp();
      break;
    case 's':
      gameMenu->goDown();
      break;
    default:
      break;
  }
}

void Controls::ctrlFree_arrow_keys(int key) {
  switch (key) {
    case GLUT_KEY_UP:
      arrowUp = true;
      break;
    case GLUT_KEY_DOWN:
      arrowDown = true;
      break;
    case GLUT_KEY_LEFT:
      arrowLeft = true;
      break;
    case GLUT_KEY_RIGHT:
      arrowRight = true;
      break;
    default:
      break;
  }
}

void Controls::ctrlMenu_arrow_keys(int key) {
  switch (key) {
    case GLUT_KEY_UP:
      if (gameMenu) gameMenu->goUp();
      break;
    case GLUT_KEY_DOWN:
      if (gameMenu) gameMenu->goDown();
      break;
    case GLUT_KEY_LEFT:
      arrowLeft = true;
      break;
    case GLUT_KEY_RIGHT:
      arrowRight = true;
      break;
    default:
      break;
  }
}

void Controls::ctrlFree_mouse_button(int button, int state) {
  if (button == GLUT_LEFT_BUTTON) mouseLeft = true;
  if (button == GLUT_RIGHT_BUTTON) mouseRight = true;
}

void Controls::ctrlWalk_mouse_button(int button, int state) {
  if (button == GLUT_LEFT_BUTTON) {
    ctrlMode = kFly;
    ctrlFly_Init();
    mouseLeft = true;
  } else if (button == GLUT_RIGHT_BUTTON) {
    mouseRight = true;
  }
}

void Controls::ctrlMenu_mouse_button(int button, int state) {
  if (button == GLUT_LEFT_BUTTON) {
    // Only a fresh press confirms: a button still held (its release never came
    // through) must not choose the item of whatever screen is up now.
    if (!mouseLeft && gameMenu) gameMenu->enterMenuItem();
    mouseLeft = true;
  } else if (button == GLUT_RIGHT_BUTTON) {
    mouseRight = true;
  }
}

// ---- zoom ----

void Controls::toggleZoom() {
  fov = (fov == baseFov) ? baseFov - 20.0f : baseFov;
  reshapeNeeded = true;
}
