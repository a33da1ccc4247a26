// Controls input entry points: every GLUT key, arrow and pointer event arrives
// here first; keys every mode shares are handled here, the rest go to the handler
// of the current mode. A key release clears its flags whatever the mode.
#include <GL/freeglut.h>

#include <cctype>
#include <cstdlib>

#include "app/Platform.h"
#include "game/Controls.h"
#include "math/Camera.h"
#include "render/Effects.h"
#include "ui/GameMenu.h"

// ---- input entry points ----

void Controls::keyboard(unsigned char key, int x, int y) {
  switch (key) {
    case 27:
      // Unsaved editor work is kept in the recovery file before the game ends.
      if (gameMenu) gameMenu->writeRecovery();
      std::exit(0);
    case '1':
      if (fullscreen) {
        Platform::setWindowTitle("Zirpel Trox");
        Platform::reshapeWindow(windowWidth, windowHeight);
        fullscreen = false;
      } else {
        Platform::fullScreen();
        fullscreen = true;
      }
      return;
    case '2':
      toggleFreeCamera();
      return;
    case '3':
      if (Platform::glutReady()) {
        if (glIsEnabled(GL_LIGHTING))
          glDisable(GL_LIGHTING);
        else
          glEnable(GL_LIGHTING);
      }
      return;
    case '4':
      if (gameMenu && gameMenu->editingLevel) {
        ctrlMode = kEditor;
        Init();
      }
      return;
    case '5':
      actionView = !actionView;
      camera->actionView = actionView;
      message(actionView ? "Actionview ON" : "Actionview OFF");
      return;
    case '6':
      dynamicFov = !dynamicFov;
      message(dynamicFov ? "Dynamic view frustum cam ON" : "Dynamic view frustum cam OFF");
      return;
    case '7':
      if (gameMenu && gameMenu->effects) {
        gameMenu->effects->softFocus = !gameMenu->effects->softFocus;
        message(gameMenu->effects->softFocus ? "soft focus motionblur ON"
                                             : "soft focus motionblur OFF");
      }
      return;
    case 'b':
      if (!paused && ctrlMode != kWalk) bulletTime = !bulletTime;
      return;
    case 'g':
      resetPosition();
      return;
    case 'h':
      showForceBoxes = !showForceBoxes;
      return;
    case 'p':
      togglePause();
      return;
    case 127:
      if (gameMenu) gameMenu->setMenuItem(0);
      previousMode = ctrlMode;
      ctrlMode = kMenu;
      Init();
      return;
    default:
      break;
  }
  switch (ctrlMode) {
    case kFree:
      ctrlFree_keyboard(key);
      break;
    case kWalk:
      ctrlWalk_keyboard(key);
      break;
    case kFly:
      ctrlFly_keyboard(key);
      break;
    case kMenu:
      ctrlMenu_keyboard(key);
      break;
    case kEditor:
      ctrlEditor_keyboard(key);
      break;
    default:
      break;
  }
}

void Controls::keyboardUp(unsigned char key, int x, int y) {
  // A release clears the key's flags whatever the mode and whatever the case,
  // so nothing keeps moving after a mode change or a Shift press.
  releaseKey(key);
  if (ctrlMode == kWalk) ctrlWalk_keyboardUp(key);
}

void Controls::releaseKey(unsigned char key) {
  const unsigned char lower = static_cast<unsigned char>(std::tolower(key));
  const unsigned char upper = static_cast<unsigned char>(std::toupper(key));
  for (unsigned char k : {lower, upper}) {
    switch (k) {
      case 'w':
        keyForward = false;
        break;
      case 's':
        keyBack = false;
        break;
      case 'a':
        keyLeft = false;
        break;
      case 'd':
        keyRight = false;
        break;
      case 'r':
        keyUp = false;
        break;
      case 'f':
        keyDown = false;
        break;
      case 'q':
        arrowLeft = false;
        break;
      case 'e':
        arrowRight = false;
        break;
      case 'R':
        keyScaleUp = false;
        break;
      case 'F':
        keyScaleDown = false;
        break;
      case 'c':
        keyFovUp = false;
        break;
      case 'x':
        keyFovDown = false;
        break;
      default:
        break;
    }
    const int box = boxKeyIndex(k);
    if (box >= 0) boxKeys[box] = false;
  }
}

void Controls::arrow_keys(int key, int x, int y) {
  if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F9) {
    optionKey(key);
    return;
  }
  switch (ctrlMode) {
    case kFree:
    case kWalk:
    case kFly:
      ctrlFree_arrow_keys(key);
      break;
    case kMenu:
      ctrlMenu_arrow_keys(key);
      break;
    case kEditor:
      ctrlEditor_arrow_keys(key);
      break;
    default:
      break;
  }
}

void Controls::arrow_keysUp(int key, int x, int y) {
  switch (key) {
    case GLUT_KEY_UP:
      arrowUp = false;
      break;
    case GLUT_KEY_DOWN:
      arrowDown = false;
      break;
    case GLUT_KEY_LEFT:
      arrowLeft = false;
      break;
    case GLUT_KEY_RIGHT:
      arrowRight = false;
      break;
    case GLUT_KEY_PAGE_UP:
      keyZoomIn = false;
      break;
    case GLUT_KEY_PAGE_DOWN:
      keyZoomOut = false;
      break;
    default:
      break;
  }
}

void Controls::mouse_button(int button, int state, int x, int y) {
  if (state != GLUT_DOWN) {
    // Released in any mode: the button's flags go off.
    if (button == GLUT_LEFT_BUTTON) {
      mouseLeft = false;
      keyZoomIn = false;
      keyZoomOut = false;
    } else if (button == GLUT_RIGHT_BUTTON) {
      mouseRight = false;
    }
    return;
  }
  switch (ctrlMode) {
    case kFree:
    case kFly:
      ctrlFree_mouse_button(button, state);
      break;
    case kWalk:
      ctrlWalk_mouse_button(button, state);
      break;
    case kMenu:
      ctrlMenu_mouse_button(button, state);
      break;
    case kEditor:
      ctrlEditor_mouse_button(button, state);
      break;
    default:
      break;
  }
}

void Controls::mouse_movement(int x, int y) { mouseLook(x, y); }
void Controls::passive_mouse_movement(int x, int y) { mouseLook(x, y); }

void Controls::mouseLook(int x, int y) {
  const bool playing = ctrlMode == kWalk || ctrlMode == kFly || ctrlMode == kMenu;
  if (!(playing && paused)) {
    if (mouseX != 0) {
      camera->rotate010((mouseX - x) * mouseSensitivity);
      camera->rotateX((mouseY - y) * mouseSensitivity);
      if (ctrlMode == kFly) {
        ctrlFly_AdjustViewingAngle();
        updatePlayer();
      } else if (ctrlMode == kWalk || ctrlMode == kEditor) {
        updatePlayer();
      }
    }
    if (ctrlMode == kFly) {
      if (x != mouseX) mouseMovedX = true;
      if (y != mouseY) mouseMovedY = true;
      prevMouseX = mouseX;
      prevMouseY = mouseY;
    }
    mouseX = x;
    mouseY = y;
  }
  if (ctrlMode != kMenu) adjustPointerPosition(x, y);
}

void Controls::adjustPointerPosition(int x, int y) {
  const int w = Platform::windowWidth();
  const int h = Platform::windowHeight();
  if (x > w - 20 || x < 20 || y > h - 20 || y < 10) {
    Platform::warpPointer(w / 2, h / 2);
    mouseX = w / 2;
    mouseY = h / 2;
  }
}
