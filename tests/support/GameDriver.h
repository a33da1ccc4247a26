// GameDriver: the whole game in-process for tests and benchmarks. Builds the
// camera, controls, text renderer and game menu the way the shell does, runs
// frames as the idle and display callbacks do on a scripted clock with a fixed
// step, and feeds keys and pointer events to the controls as GLUT would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/PerfCounter.h"
#include "game/Controls.h"
#include "math/Camera.h"
#include "math/D3Vector.h"

class GameMenu;
class LevelLoader;
class Menu;
class MissionLogic;
class PushingSceneObject;
class SceneObject;
class mis;

// Copies the assembled game's Data/ folder (the build's game folder) into the
// working directory, so a play-through can write missions and logs freely.
void copyGameData();

class GameDriver {
 public:
  // Game states of the state machine.
  static constexpr int kStartScreen = 0;
  static constexpr int kNewGame = 1;
  static constexpr int kLevel = 6;
  // GLUT's special key codes used by tests.
  static constexpr int kKeyUp = 101;
  static constexpr int kKeyDown = 103;

  // Builds the globals; `frameMs` is the fixed clock step of one frame.
  explicit GameDriver(int frameMs = 20);
  // Returns to the start screen (releasing the level) and frees the game.
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // The shell's one-time set-up: fixed GL state, game menu Init, wiring.
  // Run in the folder that holds Data/.
  void start();

  // One frame: the clock moves one step, then idle and display as GLUT runs them.
  void frame();
  // One frame that comes `ms` after the last instead of one step (0: no time passes).
  void frameAfter(int ms);
  // Draws the current state once more as the display callback does, with no time
  // passing and no swap: the picture stays in the back buffer for FrameGrab.
  void redraw();
  void frames(int n);
  // Frames for the given seconds of scripted time.
  void run(double seconds);
  // Runs frames until the condition holds; false when maxFrames passed first.
  bool runUntil(const std::function<bool()>& done, int maxFrames);

  // Keyboard: press and release as the GLUT key callbacks deliver them.
  void press(unsigned char key);
  void release(unsigned char key);
  // Press, one frame, release.
  void tap(unsigned char key);
  // Press, frames for the given seconds, release.
  void hold(unsigned char key, double seconds);
  void pressSpecial(int key);
  void releaseSpecial(int key);
  void tapSpecial(int key);
  // Mouse buttons (0 left, 2 right) at the current pointer position.
  void mouseDown(int button);
  void mouseUp(int button);
  // Pointer motion with no button held; the controls turn the camera by it.
  void movePointer(int x, int y);
  // Turns the view by yaw (left positive) and pitch (up positive) degrees with
  // pointer motion, in steps that stay inside the window.
  void turnBy(float yawDeg, float pitchDeg);

  // Menus: steps the selection with the cursor keys to `item` and presses Enter.
  void chooseItem(int item);
  // START GAME, the mission's row, the load, then Enter on the briefing:
  // afterwards the level runs in walk mode. False with a reason on failure.
  bool startMission(const std::string& missionName, std::string* why);
  // Unlocks every mission on disk with the game's own writer, as winning them in
  // turn would, so each can be chosen; false when a mission file cannot be saved.
  static bool unlockAllMissions();
  // Waits for the level that is loading, then dismisses its briefing with Enter (a
  // mission without briefing text has none): afterwards the level runs in walk mode.
  // False with a reason on failure.
  bool beginLevel(std::string* why);

  // Steering: each frame turns the view toward `target` with the pointer and
  // holds `w` while roughly facing it, until the eye is within `radius` of it
  // or `done` holds. Takes off first when walking. False when maxSeconds passed.
  bool flyTo(D3Vector target, float radius, double maxSeconds,
             const std::function<bool()>& done = nullptr);
  // The same on foot: turns and walks (horizontal distance only).
  bool walkTo(D3Vector target, float radius, double maxSeconds,
              const std::function<bool()>& done = nullptr);
  // Turns the view to look at a point (yaw and pitch), over a few frames.
  void lookAt(D3Vector target);
  // Signed yaw (left positive) and pitch (up positive) from the view to a point.
  float yawTo(D3Vector target);
  float pitchTo(D3Vector target);

  bool stateIs(int state) const;
  int ctrlMode();
  // Accessors; player() is null while no level with a player is loaded.
  GameMenu& menu() { return *game; }
  Controls& controls() { return ctrl; }
  Camera& camera() { return cam; }
  // The shared text renderer (bitmap text, messages, the editor's pop-up menu).
  Menu& text() { return *textMenu; }
  LevelLoader* loader();
  MissionLogic* missionLogic();
  SceneObject* player();
  // The mission record being played (null outside a level).
  mis* currentMission();
  // Object with the given 1-based id, or null.
  SceneObject* objectById(int id);

  // Every message that appeared in the timed message list since start.
  const std::vector<std::string>& messagesSeen() const { return seen; }
  bool saw(const std::string& message) const;
  // Frames run since start.
  int frameCount() const { return framesRun; }

 private:
  void idle();
  void display();
  void reshape(int width, int height);
  void collectMessages();
  // One frame of steering toward target; returns the remaining distance.
  float steerStep(D3Vector target, bool flat);

  int frameMs;
  Camera cam;
  Controls ctrl;
  // The shell's frame timer.
  PerfCounter counter;
  Menu* textMenu = nullptr;
  GameMenu* game = nullptr;
  bool started = false;
  int framesRun = 0;
  std::vector<std::string> seen;
};
