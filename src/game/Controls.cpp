// Controls: mode dispatch, key and pointer bindings, pause and bullet time,
// and the per-mode movement steps that move the camera and put the player on it.
// Sections: construction and modes; time factors; input entry points; mode
// handlers; option keys; idle steps; player placement; editor helpers.
#include "Controls.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "Camera.h"
#include "Effects.h"
#include "GameMenu.h"
#include "MD2Loader.h"
#include "Menu.h"
#include "Platform.h"
#include "PushingSceneObject.h"
#include "SceneObject.h"
#include "Texture.h"

namespace {
// Lower case grows a bound and upper case shrinks it, paired in the order editorObjectStep
// indexes: 'o' is entry 4 and 'O' entry 5, both for bound 2. Reordering the string would move the
// keys to other faces of the box.
const char kBoxKeyChars[Controls::kBoxKeyCount + 1] = "uUiIoOjJkKlL";

// Index of a force-box key in boxKeys, or -1.
int boxKeyIndex(unsigned char key) {
  for (int i = 0; i < Controls::kBoxKeyCount; ++i)
    if (kBoxKeyChars[i] == key) return i;
  return -1;
}

float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Bank (or tilt) from a pointer move, clamped, relaxing back to 0 while the pointer rests.
void bank(float& angle, int prev, int now, bool& moved, float limit, double dt) {
  // The step grows with the square of the pointer's move, so a flick banks far more than a slow
  // drag. Going from 400 to 410 gives d = -10 and, at dt 0.016, a change of -1.6.
  if (prev != now && moved) {
    float d = static_cast<float>(prev - now);
    angle += static_cast<float>(signOf(d) * d * d * dt);
  }
  angle = std::clamp(angle, -limit, limit);
  // Relaxing is also quadratic: an angle of 20 loses 0.25 * 400 * 0.016 = 1.6 in one step, an
  // angle of 1 hardly moves. The max with 0 keeps a long frame from swinging it over to the other
  // side.
  if (!moved && angle > 0)
    angle = std::max(0.0f, angle - static_cast<float>(0.25 * angle * angle * dt));
  if (!moved && angle < 0)
    angle = std::min(0.0f, angle + static_cast<float>(0.25 * angle * angle * dt));
  // The flag is consumed here and raised again by the next pointer event in mouseLook. Left set,
  // the same old move would be added again on every frame.
  moved = false;
}
}  // namespace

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

// ---- input entry points ----

void Controls::keyboard(unsigned char key, int x, int y) {
  // These keys act in every mode and return, so the mode handlers further down never receive them.
  // A handler that needs one of these characters would have to give it up here first.
  switch (key) {
    case 27:
      // exit does not return, so control cannot run on into the next case.
      std::exit(0);
    case '1':
      if (fullscreen) {
        Platform::setWindowTitle("Zirpel Trox");
        // Leaving full screen goes back to the size given to the constructor.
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
      // Reading or changing GL state needs a context, so the key does nothing until glutReady
      // reports true.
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
      // The camera holds its own copy of the switch. updatePlayer clears that copy outside flight
      // and ctrlFly_Init sets it again from the member, so the choice made here survives mode
      // changes.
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
      // Refused while paused, because pausing holds bulletTime on: with paused set and bulletTime
      // off, neither branch of togglePause would match and the game could not be resumed. Walking
      // always runs at normal time.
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
      // Delete opens the menu without pausing: the time factors and the paused flag stay as they
      // are.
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
  // Must follow releaseKey, since the walk handler looks at the flags that were just cleared to
  // decide whether the player has come to rest.
  if (ctrlMode == kWalk) ctrlWalk_keyboardUp(key);
}

void Controls::releaseKey(unsigned char key) {
  const unsigned char lower = static_cast<unsigned char>(std::tolower(key));
  const unsigned char upper = static_cast<unsigned char>(std::toupper(key));
  // With Shift pressed between press and release, 'r' goes down but 'R' comes up. Clearing both
  // cases ends keyUp as well as keyScaleUp. A key without case runs the same body twice, which
  // changes nothing more.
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
        // q and e share their flags with the left and right arrow keys, so releasing either key of
        // a pair stops the turn.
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
  // F1 to F9 are options in every mode. The range test depends on their GLUT codes being
  // consecutive.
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
  // Releases end here, so the mode handlers below see presses only and a button let go after a
  // mode change still stops its movement.
  if (state != GLUT_DOWN) {
    // Released in any mode: the button's flags go off.
    if (button == GLUT_LEFT_BUTTON) {
      mouseLeft = false;
      // In the editor the left button drives the zoom, and which direction it started depends on
      // Shift, so both flags are cleared.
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
  // While paused, the look is frozen in walk, fly and menu mode; free and editor mode still turn.
  // The stored pointer position is frozen along with it.
  if (!(playing && paused)) {
    // A stored column of 0 counts as no position yet: the event is only recorded, so the view does
    // not jump by the whole distance from the window's edge. Otherwise a move from 400 to 390
    // turns the view by 10 * 0.3 = 3.
    if (mouseX != 0) {
      camera->rotate010((mouseX - x) * mouseSensitivity);
      camera->rotateX((mouseY - y) * mouseSensitivity);
      if (ctrlMode == kFly) {
        // The pitch is limited before updatePlayer copies the camera's rotation, so the player is
        // not shown past the limit.
        ctrlFly_AdjustViewingAngle();
        updatePlayer();
      } else if (ctrlMode == kWalk || ctrlMode == kEditor) {
        updatePlayer();
      }
    }
    // The old position has to be kept before mouseX and mouseY are overwritten below. The next
    // flight step banks by the difference between the two.
    if (ctrlMode == kFly) {
      if (x != mouseX) mouseMovedX = true;
      if (y != mouseY) mouseMovedY = true;
      prevMouseX = mouseX;
      prevMouseY = mouseY;
    }
    mouseX = x;
    mouseY = y;
  }
  // The menu leaves the pointer free to reach the edges; the other modes recentre it so that
  // turning never runs out of window.
  if (ctrlMode != kMenu) adjustPointerPosition(x, y);
}

void Controls::adjustPointerPosition(int x, int y) {
  const int w = Platform::windowWidth();
  const int h = Platform::windowHeight();
  // In an 800 wide window a pointer at 785 is past 780 and goes back to 400. Storing the centre as
  // the last position makes the event caused by the warp a move of zero, so the view does not
  // swing back.
  if (x > w - 20 || x < 20 || y > h - 20 || y < 10) {
    Platform::warpPointer(w / 2, h / 2);
    mouseX = w / 2;
    mouseY = h / 2;
  }
}

// ---- mode handlers ----

bool Controls::holdMoveKey(unsigned char key) {
  // True means the key was used up, which lets each handler stop before its own bindings.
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
    // Any of the four keys starts the moving animation; ctrlWalk_keyboardUp ends it when the last
    // of them is released.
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
  // Letting go of w while d is still held keeps the player walking, because all four flags must be
  // clear.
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
      // In flight f and r are taken by bullet time and zoom, so here they do not set keyUp or
      // keyDown. The flight step reads those flags only for a key still held from another mode.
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

void Controls::ctrlEditor_keyboard(unsigned char key) {
  const int box = boxKeyIndex(key);
  // The force-box letters are tested first and none of them is bound again below.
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
      // The editor step does not turn the camera with these flags; editorObjectStep uses them to
      // turn the selected object.
      arrowLeft = true;
      break;
    case 'e':
      arrowRight = true;
      break;
    case 'Q':
      // The capitals turn the object once per key event instead of setting a flag that lasts until
      // release.
      stepTurn(false);
      break;
    case 'E':
      stepTurn(true);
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
      // The flag goes down before clearCD and up only after initCD, so it does not announce
      // collision models while they are being removed or built.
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
      // Entering the current mode again puts the editor's speeds, camera distance and field of
      // view back to their defaults.
      Init();
      break;
    case 'y':
      floorModel();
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

void Controls::ctrlEditor_arrow_keys(int key) {
  switch (key) {
    case GLUT_KEY_PAGE_UP:
      keyZoomIn = true;
      break;
    case GLUT_KEY_PAGE_DOWN:
      keyZoomOut = true;
      break;
    default:
      // The four arrows set the shared flags, of which the editor's steps read only left and
      // right.
      ctrlFree_arrow_keys(key);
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
    // Set after the switch to flight, so the same click that takes off also lifts the player until
    // the button is released.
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

void Controls::ctrlEditor_mouse_button(int button, int state) {
  if (button != GLUT_LEFT_BUTTON) return;
  // An exact comparison: Ctrl and Shift together zoom in, as no modifier does. Both flags come
  // from this one value, so a press cannot start both directions at once.
  const bool shiftOnly = Platform::modifiers() == GLUT_ACTIVE_SHIFT;
  keyZoomOut = shiftOnly;
  keyZoomIn = !shiftOnly;
}

// ---- option keys ----

void Controls::message(const std::string& text) {
  // Text is dropped when there is no message menu, so callers need no check of their own.
  if (gameMenu && gameMenu->messageMenu) gameMenu->messageMenu->addMessage(text);
}

void Controls::optionKey(int key) {
  switch (key) {
    case GLUT_KEY_F1:
      if (!gameMenu) return;
      if (gameMenu->helpShown) {
        gameMenu->helpShown = false;
      } else {
        gameMenu->helpShown = true;
        message("Help");
      }
      return;
    case GLUT_KEY_F2:
      showFps = !showFps;
      message(showFps ? "FPS Display enabled" : "FPS Display disabled");
      return;
    case GLUT_KEY_F3:
      wireframe = !wireframe;
      if (Platform::glutReady()) glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
      message(wireframe ? "WireFrame Modus enabled" : "WireFrame Modus disabled");
      return;
    case GLUT_KEY_F4:
      message("Please click F5 for Texture Filters");
      return;
    case GLUT_KEY_F5: {
      Texture::ChangeFilter();
      static const char* const kFilters[] = {"Nearest Neighbour Texture Filter",
                                             "Linear Texture Filter", "Mip Map Linear"};
      // The filter has already changed; the range test only protects the index into the three
      // names.
      if (Texture::cur_filter >= 0 && Texture::cur_filter <= 2)
        message(kFilters[Texture::cur_filter]);
      return;
    }
    default:
      break;
  }
  // The keys above work without a menu or test for it themselves. Those below all read its fields,
  // so this one check covers them.
  if (!gameMenu) return;
  switch (key) {
    case GLUT_KEY_F6: {
      // Steps through 0, 1, 2 and back to 0, and the result also indexes the names below.
      const int mode = gameMenu->renderMode >= 2 ? 0 : gameMenu->renderMode + 1;
      gameMenu->setRenderMode(mode);
      static const char* const kModes[] = {"Immediate Mode", "Vertex Arrays",
                                           "Vertex Buffer Objects"};
      message(kModes[mode]);
      return;
    }
    case GLUT_KEY_F7:
      gameMenu->displayListsOn = !gameMenu->displayListsOn;
      message(gameMenu->displayListsOn ? "DLs activated" : "DLs deactivated");
      return;
    case GLUT_KEY_F8: {
      // Steps through -1, 0, 1 and back to -1, where -1 is off.
      const int v = gameMenu->visibilityMode >= 1 ? -1 : gameMenu->visibilityMode + 1;
      gameMenu->visibilityMode = v;
      message(v == -1 ? "VF deactivated"
                      : (v == 0 ? "Occlusion culling activated" : "ZCulling activated"));
      return;
    }
    case GLUT_KEY_F9:
      gameMenu->transparencyOn = !gameMenu->transparencyOn;
      message(gameMenu->transparencyOn ? "Transparency on" : "Transparency off");
      return;
    default:
      return;
  }
}

void Controls::toggleFreeCamera() {
  if (ctrlMode == kFree) {
    // The mode comes back first, then the saved pose, and updatePlayer last, so that the player is
    // placed at the restored camera and not where the free camera ended.
    ctrlMode = freeReturnMode;
    Init();
    camera->resetCamera(savedPosition, savedView, savedUp);
    camera->setRotation(savedRotation);
    updatePlayer();
  } else if (ctrlMode == kWalk || ctrlMode == kFly || ctrlMode == kEditor) {
    // Kept apart from previousMode, so pausing during free flight does not lose the mode to return
    // to. From the menu the key does nothing.
    freeReturnMode = ctrlMode;
    ctrlMode = kFree;
    applyModeSettings(kFree);
    savedView = camera->getViewVector();
    savedUp = camera->getUpVector();
    savedPosition = camera->getPosition();
    savedRotation = camera->getRotation();
  }
}

// ---- idle steps ----

void Controls::idlefunc(double seconds) {
  // updatePlayer takes no time argument, yet its drop in walk mode needs the frame's length, also
  // when a pointer event calls it. Menu mode has no step, so nothing moves there.
  lastFrameTime = seconds;
  switch (ctrlMode) {
    case kFree:
      ctrlFree_idlefunc(seconds);
      break;
    case kWalk:
      ctrlWalk_idlefunc(seconds);
      break;
    case kFly:
      ctrlFly_idlefunc(seconds);
      break;
    case kEditor:
      ctrlEditor_idlefunc(seconds);
      break;
    default:
      break;
  }
}

void Controls::moveLevel(float d) {
  // The pitch is read once, taken out for the move and put back, so looking up by 30 still moves
  // the camera level. Reading it again after the first rotation would give the wrong amount to
  // restore.
  const float pitch = camera->getRotation().x;
  camera->rotateX(-pitch);
  camera->moveCamera(d);
  camera->rotateX(pitch);
}

void Controls::ctrlFree_idlefunc(double dt) {
  // Only the camera moves in this mode: updatePlayer is not called, so the player stays where it
  // was left. Opposite keys held together cancel out.
  if (paused) return;
  const float t = static_cast<float>(dt);
  if (keyForward) camera->moveCamera(moveSpeed * t);
  if (keyBack) camera->moveCamera(-moveSpeed * t);
  if (keyLeft) camera->strafeLR(-strafeSpeed * t);
  if (keyRight) camera->strafeLR(strafeSpeed * t);
  if (keyUp) camera->strafeUD(liftSpeed * t);
  if (keyDown) camera->strafeUD(-liftSpeed * t);
  if (arrowUp) camera->rotateX(turnSpeed * t);
  if (arrowDown) camera->rotateX(-turnSpeed * t);
  if (arrowLeft) camera->rotate010(turnSpeed * t);
  if (arrowRight) camera->rotate010(-turnSpeed * t);
  if (mouseLeft) camera->strafeUD(liftSpeed * t);
  if (mouseRight) camera->strafeUD(-liftSpeed * t);
}

void Controls::ctrlWalk_idlefunc(double dt) {
  if (paused) return;
  const float t = static_cast<float>(dt);
  if (keyForward) moveLevel(moveSpeed * t);
  if (keyBack) moveLevel(-moveSpeed * t);
  if (keyLeft) camera->strafeLR(-strafeSpeed * t);
  if (keyRight) camera->strafeLR(strafeSpeed * t);
  if (arrowLeft) camera->rotate010(turnSpeed * t);
  if (arrowRight) camera->rotate010(-turnSpeed * t);
  // A view still wide from flying relaxes back; a zoomed (narrower) view stays.
  if (dynamicFov && fov > baseFov) {
    const float v = player ? player->flySpeed : 1.0f;
    float s = std::max(0.0f, v - t);
    // Speed falls by 1 per second and the view follows it, reaching baseFov exactly when s equals
    // speedThreshold. With a threshold of 0.5, a maxFov of 90 and a baseFov of 45, s = 0.75 would
    // give 67.5.
    fov = (s - speedThreshold) * maxFov + baseFov;
    if (fov < baseFov) {
      fov = baseFov;
      s = 0.0f;
    }
    if (player) player->flySpeed = s;
    reshapeNeeded = true;
  }
  // Runs with no key held too, because it also applies the drop towards the ground.
  updatePlayer();
}

void Controls::ctrlFly_idlefunc(double dt) {
  if (paused) return;
  // Scaling dt here slows everything in the flight step together: movement, turning, banking and
  // the widening view.
  if (bulletTime) dt *= playerTimeFactor;
  const float t = static_cast<float>(dt);
  // The speed fraction lives in the player, so it carries over between frames and modes. Without a
  // player each step starts from full speed.
  float v = player ? player->flySpeed : 1.0f;
  if (keyForward) {
    if (!dynamicFov) {
      camera->moveCamera(moveSpeed * t);
    } else {
      v = std::min(1.0f, v + t);
      if (player) player->flySpeed = v;
      // The view opens only above the threshold speed, and once it sits at maxFov no further
      // reshape is requested.
      if (fov != maxFov && v > speedThreshold) {
        fov = std::min(maxFov, (v - speedThreshold) * maxFov + baseFov);
        reshapeNeeded = true;
      }
      camera->moveCamera(v * moveSpeed * t);
    }
  } else if (dynamicFov && fov > baseFov) {
    // Coasting: glide on at half the speed fraction while the view narrows back.
    float s = std::max(0.0f, v - t);
    fov = (s - speedThreshold) * maxFov + baseFov;
    if (fov > maxFov) {
      fov = maxFov;
      // The view formula solved for s at maxFov. Without it the speed could lie above what the
      // capped view stands for, and the view would stay at its widest for a while before starting
      // to narrow.
      s = (maxFov - baseFov) / maxFov + speedThreshold;
    }
    if (fov < baseFov) {
      fov = baseFov;
      s = 0.0f;
    } else if (s != 0.0f) {
      camera->moveCamera(s * 0.5f * moveSpeed * t);
    }
    if (player) player->flySpeed = s;
    reshapeNeeded = true;
  }
  // Moving back uses the full speed at once, without the ramp that forward flight has.
  if (keyBack) camera->moveCamera(-moveSpeed * t);
  if (keyLeft) camera->strafeLR(-strafeSpeed * t);
  if (keyRight) camera->strafeLR(strafeSpeed * t);
  if (keyUp) camera->strafeUD(liftSpeed * t);
  if (keyDown) camera->strafeUD(-liftSpeed * t);
  if (arrowUp) camera->rotateX(turnSpeed * t);
  if (arrowDown) camera->rotateX(-turnSpeed * t);
  if (arrowLeft) camera->rotate010(turnSpeed * t);
  if (arrowRight) camera->rotate010(-turnSpeed * t);
  if (mouseLeft) camera->strafeUD(liftSpeed * t);
  if (mouseRight) camera->strafeUD(-liftSpeed * t);
  if (actionView) {
    bank(roll, prevMouseX, mouseX, mouseMovedX, 30.0f, dt);
    // Roll goes to the camera as well as the player, while tilt reaches only the player's angles
    // through updatePlayer.
    bank(tilt, prevMouseY, mouseY, mouseMovedY, 15.0f, dt);
    camera->actionRoll = roll;
  }
  // Comes after all turns of this step and before the player copies the rotation, so neither ends
  // up beyond the limit.
  ctrlFly_AdjustViewingAngle();
  updatePlayer();
}

void Controls::ctrlFly_AdjustViewingAngle() {
  const float p = camera->getRotation().x;
  // The pitch wraps at 360, so the allowed range is 285 up through 0 to 75. A pitch of 80 is
  // turned back by 5 to 75, and one of 280 is turned by 5 to 285.
  if (p > 75.0f && p < 180.0f) camera->rotateX(75.0f - p);
  if (p > 180.0f && p < 285.0f) camera->rotateX(285.0f - p);
}

void Controls::ctrlEditor_idlefunc(double dt) {
  // No paused test is needed: a pause sets bulletTime with a world factor of 0, so dt and all
  // movement below become 0.
  if (bulletTime) dt *= worldTimeFactor;
  const float t = static_cast<float>(dt);
  if (keyForward) moveLevel(moveSpeed * t);
  if (keyBack) moveLevel(-moveSpeed * t);
  if (keyLeft) camera->strafeLR(-strafeSpeed * t);
  if (keyRight) camera->strafeLR(strafeSpeed * t);
  if (keyUp) camera->strafeUD(liftSpeed * t);
  if (keyDown) camera->strafeUD(-liftSpeed * t);
  if (keyFovUp) {
    // A perspective needs an angle strictly between 0 and 180 degrees, and these limits keep the
    // held key inside that.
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
  // Handed over on each step, since changing camDistance alone does not move the camera.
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
    // A full turn equals no turn, so the angle restarts at 0 and the override is switched off. The
    // excess is dropped: 359.8 plus 0.56 becomes 0, not 0.36.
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
    // The cast is valid only because isPushingSceneObject was just tested; other objects have no
    // force box to resize.
    auto* pusher = static_cast<PushingSceneObject*>(player);
    // Key pairs (grow, shrink) for max x, max y, max z, min x, min y, min z.
    for (int bound = 0; bound < 6; ++bound) {
      // 'k' is entry 8, so holding it raises forceBox[4], the min y bound, by 5 units per second.
      if (boxKeys[2 * bound]) pusher->forceBox[bound] += 5.0f * t;
      if (boxKeys[2 * bound + 1]) pusher->forceBox[bound] -= 5.0f * t;
    }
  }
}

// ---- player placement ----

void Controls::updatePlayer() {
  // The camera leads and the player is placed on it. Outside flight the bank is cleared so nobody
  // walks tilted, and only the camera's copy of the action view is switched off, leaving the
  // member for the next flight.
  if (ctrlMode != kFly) {
    roll = 0.0f;
    tilt = 0.0f;
    camera->actionView = false;
  } else if (!actionView) {
    roll = 0.0f;
    tilt = 0.0f;
  }
  if (!player) return;
  const D3Vector rot = camera->getRotation();
  if (ctrlMode == kEditor) {
    // The camera's rotation is not copied here, so looking around does not turn the object being
    // edited; its own turn is kept in rotOnceY.
    player->angles[0] = 0;
    player->angles[1] = 0;
    player->angles[2] = 0;
    player->setPosition(camera->getPosition(), false);
  } else if (ctrlMode == kWalk) {
    D3Vector p = camera->getPosition();
    // The drop is a steady 10 units per second without acceleration, 0.16 in a frame of 0.016
    // seconds. It stops at height 0, and the camera is lowered as well so the two stay together.
    p.y = static_cast<float>(p.y - 10.0 * lastFrameTime);
    if (p.y < 0) p.y = 0;
    camera->setPosition(p);
    player->setPosition(p, false);
    player->angles[0] = 0;
    player->angles[1] = rot.y;
    player->angles[2] = rot.z + roll;
  } else {
    player->setPosition(camera->getPosition(), false);
    player->angles[0] = rot.x + tilt;
    player->angles[1] = rot.y;
    player->angles[2] = rot.z + roll;
  }
}

void Controls::resetPosition() {
  if (ctrlMode == kEditor) {
    // The editor's g brings the selection to the origin of the map.
    placeCamera(D3Vector(0, 0, 0), 0.0f);
  } else if (startPoseSet) {
    // The level's own start: a fixed point high above the origin would lie above the
    // roof of a closed room, over the empty lawn.
    placeCamera(startPosition, startYaw);
  } else {
    // No level to go back to: the overview point high above the origin.
    placeCamera(D3Vector(0, 250, 0), 0.0f);
  }
  if (!player) return;
  player->setPosition(camera->getPosition(), true);
  updatePlayer();
}

void Controls::setStartPose(D3Vector position, float yaw) {
  // Only stores the pose; the camera does not move until resetPosition is called.
  startPoseSet = true;
  startPosition = position;
  startYaw = yaw;
}

void Controls::clearStartPose() {
  // The flag is what counts: with it off, resetPosition falls back to the overview point outside
  // the editor.
  startPoseSet = false;
  startPosition = D3Vector(0, 0, 0);
  startYaw = 0.0f;
}

void Controls::placeCamera(D3Vector p, float yaw) {
  // Starting from a fixed orientation makes the result independent of where the camera looked
  // before, so the yaw below is absolute.
  camera->resetCamera(p, D3Vector(0, 0, -1), D3Vector(0, 1, 0));
  camera->setRotation(D3Vector(0, 0, 0));
  // Turned about the level frame's up, which is the world's: the pitch stays 0.
  if (yaw != 0.0f) camera->rotateY(yaw);
}

void Controls::ctrlWalk_Init() {
  applyModeSettings(kWalk);
  // The b key is refused while walking, so bullet time carried over from flight could not be
  // switched off by it.
  bulletTime = false;
  if (player) {
    player->noiseState = 1;
    // Ends the looping sound that ctrlFly_Init starts.
    player->sound.stopLooping();
  }
  camera->setThirdPersonView(true, camDistance);
  if (!player) return;
  // Landing with a move key still held goes straight on to the walking animation, as no new key
  // press would start it.
  const int anim = (keyForward || keyBack || keyLeft || keyRight) ? 1 : 2;
  // With an animation in progress the new one is queued as the next instead of being started
  // directly.
  if (player->isAnimating()) {
    player->stopAnimationLoop();
    player->setNextAnimation(anim, true);
  } else {
    player->animate(anim, true);
  }
}

void Controls::ctrlFly_Init() {
  applyModeSettings(kFly);
  // Needed on each entry to flight, since updatePlayer clears the camera's copy in the other
  // modes.
  camera->actionView = actionView;
  if (player) {
    player->noiseState = 4;
    player->sound.playSound(0, true);
  }
  camera->setThirdPersonView(true, camDistance);
  if (player) player->animate(0, true);
}

void Controls::ctrlEditor_Init() {
  applyModeSettings(kEditor);
  if (player) player->animate(0, true);
}

// ---- editor helpers ----

void Controls::toggleZoom() {
  // Any view other than baseFov goes back to it, including one widened by speed, so the zoom
  // starts only from the normal view. The exact float comparison works because baseFov is
  // assigned, not recomputed.
  fov = (fov == baseFov) ? baseFov - 20.0f : baseFov;
  reshapeNeeded = true;
}

void Controls::stepTurn(bool clockwise) {
  if (!player) return;
  player->rotOnceYSet = true;
  const int yaw = static_cast<int>(player->rotOnceY);
  if (clockwise) {
    const float own = player->model ? player->model->modelRotation : -90.0f;
    // The remainder binds first. With no model, own is -90 and leaves 0, so 0 becomes 90, then 180
    // and 270; the next step reaches 360 and resets to 0 with the override off.
    const int result = yaw - static_cast<int>(own) % 90 + 90;
    player->rotOnceY = static_cast<float>(result);
    if (result >= 360) {
      player->rotOnceY = 0.0f;
      player->rotOnceYSet = false;
    }
  } else {
    // From a multiple of 90 the remainder is 0 and the step is a plain -90: 0, -90, -180, -270,
    // and then -360 resets to 0.
    const int result = yaw + yaw % 90 - 90;
    player->rotOnceY = static_cast<float>(result);
    if (result <= -360) {
      player->rotOnceY = 0.0f;
      player->rotOnceYSet = false;
    }
  }
}

void Controls::floorModel() {
  // All three are needed before bboxes[0] can be read; without a box there is no lower edge to
  // rest on the ground.
  if (!player || !player->model || player->model->bboxes.empty()) return;
  const BoundingBox& box = player->model->bboxes[0];
  std::cout << "MAxY: " << box.maxY << " MINY" << box.minY << std::endl;
  D3Vector p = camera->getPosition();
  // Lifts the origin by the scaled depth of the box below it. With minY -2 and scale 1.5 the
  // height is 3, which puts the lowest point at 3 - 3 = 0. The object itself follows when
  // updatePlayer next copies the camera's position.
  p.y = -box.minY * player->scale;
  camera->setPosition(p);
}
