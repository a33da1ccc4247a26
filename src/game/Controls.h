// Controls: the game's one input handler and the owner of player movement.
// Every GLUT input event and the idle step arrive here and go to the handler of
// the current control mode (free, walk, fly, menu, editor); the insect is the camera.
#pragma once

#include <string>

#include "app/Debug.h"
#include "math/D3Vector.h"

class Camera;
class SceneObject;
class GameMenu;

class Controls {
 public:
  // Control modes.
  static constexpr int kFree = 0;
  static constexpr int kWalk = 1;
  static constexpr int kFly = 2;
  static constexpr int kMenu = 3;
  static constexpr int kEditor = 4;

  // Order of the editor's force-box keys in boxKeys: u U i I o O j J k K l L.
  static constexpr int kBoxKeyCount = 12;
  // Ctrl+Z and Ctrl+Y as GLUT delivers them: control characters 26 and 25.
  static constexpr unsigned char kCtrlZ = 26;
  static constexpr unsigned char kCtrlY = 25;

  const char* name = "Controls";
  float version = 1.0f;
  Debug debug;

  SceneObject* player = nullptr;
  GameMenu* gameMenu = nullptr;
  bool showFps = false;
  bool reshapeNeeded = false;
  bool wireframe = false;
  bool fullscreen = false;
  bool keyForward = false, keyBack = false, keyLeft = false, keyRight = false, keyUp = false,
       keyDown = false;
  bool arrowUp = false, arrowDown = false, arrowLeft = false, arrowRight = false;
  bool mouseLeft = false, mouseRight = false;
  bool keyScaleUp = false, keyScaleDown = false, keyFovUp = false, keyFovDown = false;
  bool boxKeys[kBoxKeyCount] = {};
  float worldTimeFactor = 0.1f;
  float playerTimeFactor = 0.8f;
  float savedWorldTimeFactor = 0.1f;
  float savedPlayerTimeFactor = 0.8f;
  bool bulletTime = false;
  bool paused = false;
  int windowWidth;
  int windowHeight;
  float baseFov = 45.0f;
  float fov = 45.0f;
  int ctrlMode = kMenu;
  int freeReturnMode = kFly;
  int previousMode = 0;
  float camDistance = 1.0f;
  double lastFrameTime = 0.0;
  int mouseX = 0, mouseY = 0;
  int prevMouseX = 0, prevMouseY = 0;
  bool mouseMovedX = false, mouseMovedY = false;
  float mouseSensitivity = 0.0f;
  float turnSpeed = 0.0f;
  float strafeSpeed = 0.0f;
  float liftSpeed = 0.0f;
  float moveSpeed = 0.0f;
  float scaleSpeed = 0.0f;
  float fovSpeed = 0.0f;
  Camera* camera;
  D3Vector savedView, savedUp, savedPosition, savedRotation;
  bool keyZoomIn = false, keyZoomOut = false;
  float zoomSpeed = 0.0f;
  float roll = 0.0f;
  float tilt = 0.0f;
  bool actionView = true;
  bool dynamicFov = true;
  float speedThreshold = 0.05f;
  float maxFov = 90.0f;
  bool playerMode = true;
  bool showForceBoxes = false;
  // Where the level put the insect and which way it faced (yaw in degrees), for g.
  bool startPoseSet = false;
  D3Vector startPosition;
  float startYaw = 0.0f;

  // Initial values; remembers the camera's pose as the free camera's return pose.
  Controls(int width, int height, Camera* camera);

  // The game menu that menu keys and option keys act on.
  void ctrlMenu(GameMenu* menu);
  // The model the controls move (the player, or the editor's selection); may be null.
  void ctrlModel(SceneObject* model);

  // GLUT input entry points, arguments as GLUT delivers them.
  void keyboard(unsigned char key, int x, int y);
  void keyboardUp(unsigned char key, int x, int y);
  void arrow_keys(int key, int x, int y);
  void arrow_keysUp(int key, int x, int y);
  void mouse_button(int button, int state, int x, int y);
  void mouse_movement(int x, int y);
  void passive_mouse_movement(int x, int y);
  // One frame of the current mode's movement; seconds is the last frame's length.
  void idlefunc(double seconds);

  int getCtrlMode();
  // Remembers the current mode in previousMode, switches and applies the settings.
  void setCtrlMode(int mode);
  // Back to previousMode with its settings.
  void unsetCtrlMode();
  // Applies the settings of the current mode.
  void Init();

  // World time factor: 0.1 in bullet time, 0 while paused, else 1.
  float getBulletTime();
  // Player time factor: 0.8 in bullet time, 0 while paused, else 1.
  float getPlayerBulletTime();
  // Pause (both factors 0) or resume (factors restored, bullet time off); mode unchanged.
  void doPause(bool pause);
  float getPerspective();
  bool getReshape();
  void setReshape(bool needed);
  bool showFPS();

  // A held editor key is still changing the selection (moving, turning, scaling, boxes).
  bool editHeld() const;
  // Puts the player model where the camera is (walk mode also applies gravity).
  void updatePlayer();
  // Back to the start pose: where the level started the insect, facing as it did; the
  // origin in the editor; (0, 250, 0) looking along -z while no level is loaded.
  void resetPosition();
  // Records the level's start pose for resetPosition.
  void setStartPose(D3Vector position, float yaw);
  // Forgets the level's start pose (the level was released).
  void clearStartPose();
  // Puts the camera at p looking level, turned yaw degrees to the left of -z, unrolled.
  void placeCamera(D3Vector p, float yaw);
  // Warps the pointer to the window centre when it nears an edge.
  void adjustPointerPosition(int x, int y);

  // Mode set-ups called by Init and by the mode-changing keys.
  void ctrlWalk_Init();
  void ctrlFly_Init();
  void ctrlEditor_Init();
  // Keeps the fly pitch within 75 degrees of the horizon.
  void ctrlFly_AdjustViewingAngle();

  // Per-mode steps of the idle function.
  void ctrlFree_idlefunc(double dt);
  void ctrlWalk_idlefunc(double dt);
  void ctrlFly_idlefunc(double dt);
  void ctrlEditor_idlefunc(double dt);

  // Sets the held flag of w/a/s/d; false for any other key.
  bool holdMoveKey(unsigned char key);
  // Per-mode key handlers.
  void ctrlFree_keyboard(unsigned char key);
  void ctrlWalk_keyboard(unsigned char key);
  void ctrlFly_keyboard(unsigned char key);
  void ctrlMenu_keyboard(unsigned char key);
  void ctrlEditor_keyboard(unsigned char key);
  void ctrlWalk_keyboardUp(unsigned char key);
  void ctrlFree_arrow_keys(int key);
  void ctrlMenu_arrow_keys(int key);
  void ctrlEditor_arrow_keys(int key);
  void ctrlFree_mouse_button(int button, int state);
  void ctrlWalk_mouse_button(int button, int state);
  void ctrlMenu_mouse_button(int button, int state);
  void ctrlEditor_mouse_button(int button, int state);

  // Text of a control mode for the editor's lines: "FREE" ... "EDITOR", "?" otherwise.
  static std::string modeName(int mode);

 private:
  // The mode table's speeds and flags for mode m, without the walk/fly/editor extras.
  void applyModeSettings(int m);
  // Shared pointer handling of the motion callbacks.
  void mouseLook(int x, int y);
  // Horizontal move along the view with the pitch taken out (walk and editor).
  void moveLevel(float d);
  // Posts a confirmation through the game menu's message list.
  void message(const std::string& text);
  // The editor's held keys acting on the selected object.
  void editorObjectStep(double dt);
  // Zoom toggle of walk and fly mode (r).
  void toggleZoom();
  // Editor step turns: E (+90) and Q (-90) to the next multiple of 90.
  void stepTurn(bool clockwise);
  // Editor: rest the selected model on the floor (y).
  void floorModel();
  // F1..F9.
  void optionKey(int key);
  // Key 2: into or out of the free camera.
  void toggleFreeCamera();
  // Key p.
  void togglePause();
  // Releases every flag bound to this letter in either case.
  void releaseKey(unsigned char key);
  // Index of a force-box key (u U i I o O j J k K l L) in boxKeys, or -1.
  static int boxKeyIndex(unsigned char key);
};
