// GameDriver: the game's globals and frame loop in-process, on a scripted
// clock, with input delivered to the controls exactly as the GLUT callbacks do.
#include "GameDriver.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/App.h"
#include "app/PerfCounter.h"
#include "app/Platform.h"
#include "audio/Sound.h"
#include "game/MissionLogic.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

#ifndef ZT_GAME_DIR
#error "ZT_GAME_DIR must name the assembled game folder"
#endif

namespace {
constexpr float kPi = 3.14159265f;
// Degrees of turn per pixel of pointer motion in every player mode.
constexpr float kMouseSensitivity = 0.3f;
// Largest pointer step of one motion event, well inside the warp margins.
constexpr int kMaxPointerStep = 200;
// Largest turn the steering asks for in one frame, as a quick hand would.
constexpr float kMaxTurnPerFrame = 12.0f;

// Heading of a direction, 0 along -z, positive turning left (toward -x).
float heading(D3Vector v) { return std::atan2(-v.x, -v.z) * 180.0f / kPi; }
// Measuring y against the horizontal length keeps the result within -90 to 90, and a vector
// straight up gives 90 without a division by zero.
float elevation(D3Vector v) {
  return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * 180.0f / kPi;
}
// Brings the difference of two headings back to the short way round: 170 minus -170 is 340, which
// becomes -20.
float wrap180(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}
float clampTurn(float a) { return std::max(-kMaxTurnPerFrame, std::min(kMaxTurnPerFrame, a)); }
}  // namespace

void copyGameData() {
  namespace fs = std::filesystem;
  // The old folder goes first, because fs::copy without an overwrite option fails on files that
  // already exist, and leftovers of an earlier run would otherwise stay.
  fs::remove_all("Data");
  fs::copy(fs::path(ZT_GAME_DIR) / "Data", "Data", fs::copy_options::recursive);
}

GameDriver::GameDriver(int frameMs) : frameMs(frameMs), ctrl(640, 480, &cam) {
  Platform::setTime(1000);
  textMenu = new Menu();
  game = new GameMenu();
}

GameDriver::~GameDriver() {
  if (started) {
    // Leave as a player would: back to the start screen releases the level.
    game->setMenuItem(0);
    frame();
  }
  Menu::gm = nullptr;
  delete game;
  delete textMenu;
  Platform::setClock({});
}

void GameDriver::start() {
  Sound::initContext();
  App::setFixedGlState();
  game->Init(&cam, &ctrl, textMenu);
  Menu::gm = game;
  ctrl.ctrlMenu(game);
  glutReshapeWindow(640, 480);
  reshape(640, 480);
  counter.startCount();
  started = true;
}

void GameDriver::reshape(int width, int height) { App::applyProjection(ctrl, width, height); }

void GameDriver::idle() { App::idleStep(counter, ctrl); }

void GameDriver::display() {
  redraw();
  glutSwapBuffers();
}

void GameDriver::redraw() { App::drawFrame(*game, ctrl, *textMenu, counter); }

void GameDriver::collectMessages() {
  if (!game->messageMenu) return;
  for (const std::string& m : game->messageMenu->messages) {
    // Each text is stored once, in order of first appearance, so a message that stays up for many
    // frames, or comes back later, gives a single entry.
    if (!saw(m)) seen.push_back(m);
  }
}

void GameDriver::frame() { frameAfter(frameMs); }

void GameDriver::frameAfter(int ms) {
  Platform::advance(ms);
  idle();
  display();
  collectMessages();
  framesRun += 1;
}

void GameDriver::frames(int n) {
  for (int i = 0; i < n; i++) frame();
}

// Rounds to the nearest whole frame: 0.5 seconds at 20 ms is 25 frames, while 0.005 seconds is
// 0.25 and runs none.
void GameDriver::run(double seconds) {
  frames(static_cast<int>(std::lround(seconds * 1000.0 / frameMs)));
}

// The condition is tested before each frame, so one that already holds costs no frame, and once
// more at the end for what the last frame brought about.
bool GameDriver::runUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; i++) {
    if (done()) return true;
    frame();
  }
  return done();
}

void GameDriver::press(unsigned char key) { ctrl.keyboard(key, ctrl.mouseX, ctrl.mouseY); }
void GameDriver::release(unsigned char key) { ctrl.keyboardUp(key, ctrl.mouseX, ctrl.mouseY); }

// The frame in between lets the game step once with the key down; the release is first seen by the
// next frame.
void GameDriver::tap(unsigned char key) {
  press(key);
  frame();
  release(key);
}

void GameDriver::hold(unsigned char key, double seconds) {
  press(key);
  run(seconds);
  release(key);
}

void GameDriver::pressSpecial(int key) { ctrl.arrow_keys(key, ctrl.mouseX, ctrl.mouseY); }
void GameDriver::releaseSpecial(int key) { ctrl.arrow_keysUp(key, ctrl.mouseX, ctrl.mouseY); }

void GameDriver::tapSpecial(int key) {
  pressSpecial(key);
  frame();
  releaseSpecial(key);
}

// The second argument is GLUT's button state, 0 for down and 1 for up.
void GameDriver::mouseDown(int button) { ctrl.mouse_button(button, 0, ctrl.mouseX, ctrl.mouseY); }
void GameDriver::mouseUp(int button) { ctrl.mouse_button(button, 1, ctrl.mouseX, ctrl.mouseY); }

void GameDriver::movePointer(int x, int y) { ctrl.passive_mouse_movement(x, y); }

void GameDriver::turnBy(float yawDeg, float pitchDeg) {
  // The first event after start only records where the pointer is.
  if (ctrl.mouseX == 0) movePointer(320, 240);
  // Turns degrees into pixels: 12 degrees are 40 pixels. Less than half a pixel, 0.15 degrees,
  // rounds to 0 and sends no event.
  int dx = static_cast<int>(std::lround(yawDeg / kMouseSensitivity));
  int dy = static_cast<int>(std::lround(pitchDeg / kMouseSensitivity));
  // A large turn is split: 300 pixels (90 degrees) need at least two events. The guard ends the
  // loop even if the window edge leaves no room for a further step.
  for (int guard = 0; guard < 64 && (dx != 0 || dy != 0); guard++) {
    // Stay on the window; a step past the edge margins makes the game warp the
    // pointer back to the centre, as it does for a player.
    int sx = std::max(-kMaxPointerStep, std::min(kMaxPointerStep, dx));
    int sy = std::max(-kMaxPointerStep, std::min(kMaxPointerStep, dy));
    // These limits keep the new position within 1 to 638 across and 1 to 478 down. With the
    // pointer at x 320, sx may run from -318 to 319.
    sx = std::max(ctrl.mouseX - 638, std::min(ctrl.mouseX - 1, sx));
    sy = std::max(ctrl.mouseY - 478, std::min(ctrl.mouseY - 1, sy));
    // Window x grows to the right and y grows downward, while left and up are the positive turns,
    // so both steps are subtracted.
    movePointer(ctrl.mouseX - sx, ctrl.mouseY - sy);
    dx -= sx;
    dy -= sy;
  }
}

void GameDriver::chooseItem(int item) {
  // The success and game-over screens take no choice in their first half second (a
  // click meant for flying must not choose): a player waits that long, so does this.
  for (int i = 0; i < 200 && game->inputBlocked(); i++) frame();
  for (int i = 0; i < 50 && game->selectedItem != item; i++) {
    pressSpecial(game->selectedItem < item ? kKeyDown : kKeyUp);
    releaseSpecial(game->selectedItem < item ? kKeyDown : kKeyUp);
  }
  press(13);
  release(13);
  // Gives the game one frame to act on Enter before the caller looks at the state.
  frame();
}

bool GameDriver::unlockAllMissions() {
  Mission m;
  m.load_mis();
  for (mis& r : m.missions) {
    if (r.unlocked) continue;
    r.unlocked = true;
    if (!m.save_mis(r.file, &r)) return false;
  }
  return true;
}

bool GameDriver::startMission(const std::string& missionName, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  frame();
  if (!stateIs(kStartScreen)) return fail("not on the start screen");
  chooseItem(kNewGame);  // START GAME
  frame();               // the list's set-up
  if (!stateIs(kNewGame)) return fail("START GAME did not open the mission list");
  // Menu rows count from 1 here, so the mission at index 0 is row 1 and 0 can mean that the name
  // was not found. If a name occurs twice, the last one wins.
  int row = 0;
  for (size_t i = 0; i < game->mission->menuMissions.size(); i++) {
    if (game->mission->menuMissions[i].name == missionName) row = static_cast<int>(i) + 1;
  }
  if (row == 0) return fail("mission '" + missionName + "' is not on the list");
  if (row > game->maxItem) return fail("mission '" + missionName + "' is locked");
  chooseItem(row);
  if (!stateIs(kLevel)) return fail("choosing the mission did not start the level");
  return beginLevel(why);
}

bool GameDriver::beginLevel(std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!runUntil([&] { return game->levelLoaded; }, 500)) return fail("the level did not load");
  // A mission without briefing text goes straight into play.
  const mis* record = currentMission();
  if (record && !record->briefing.empty()) {
    if (!runUntil([&] { return game->briefingPending; }, 5)) return fail("no briefing shown");
    press(13);
    release(13);
    frame();
    if (game->briefingPending) return fail("Enter did not dismiss the briefing");
  }
  frame();
  if (ctrl.getCtrlMode() != Controls::kWalk || ctrl.paused)
    return fail("play did not start in walk mode");
  return true;
}

float GameDriver::yawTo(D3Vector target) {
  return wrap180(heading(target - cam.position) - heading(cam.getViewVector()));
}

float GameDriver::pitchTo(D3Vector target) {
  return elevation(target - cam.position) - elevation(cam.getViewVector());
}

// A half turn takes about 15 frames at 12 degrees each, so 30 leave room to settle. It stops once
// both errors are under 1 degree, and returns without a report if they never are.
void GameDriver::lookAt(D3Vector target) {
  for (int i = 0; i < 30; i++) {
    float yaw = yawTo(target), pitch = pitchTo(target);
    if (std::fabs(yaw) < 1.0f && std::fabs(pitch) < 1.0f) return;
    turnBy(clampTurn(yaw), clampTurn(pitch));
    frame();
  }
}

// The returned distance is measured before this frame's movement. With `flat` the height is left
// out and the pitch stays untouched, so walking does not tilt the view toward a target above or
// below.
float GameDriver::steerStep(D3Vector target, bool flat) {
  D3Vector d = target - cam.position;
  if (flat) d.y = 0;
  float distance = d.length();
  float yaw = yawTo(target);
  float pitch = flat ? 0.0f : pitchTo(target);
  turnBy(clampTurn(yaw), clampTurn(pitch));
  // Only push on while roughly facing the target, so the insect does not circle it.
  bool facing = std::fabs(yaw) < 25.0f && std::fabs(pitch) < 25.0f;
  // The key state is read from the controls, so an event is sent only when it has to change and
  // `w` stays down across frames.
  if (facing && !ctrl.keyForward) press('w');
  if (!facing && ctrl.keyForward) release('w');
  frame();
  return distance;
}

bool GameDriver::flyTo(D3Vector target, float radius, double maxSeconds,
                       const std::function<bool()>& done) {
  if (ctrl.getCtrlMode() == Controls::kWalk) tap(' ');
  int maxFrames = static_cast<int>(maxSeconds * 1000.0 / frameMs);
  bool reached = false;
  for (int i = 0; i < maxFrames && !reached; i++) {
    // Tested before steering, so a player already within the radius does not turn or push forward.
    reached = (done && done()) || (target - cam.position).length() < radius;
    if (!reached) steerStep(target, false);
  }
  // steerStep may leave `w` down; without this release the insect would keep moving in the
  // caller's next frames.
  if (ctrl.keyForward) release('w');
  // Asks `done` again, for a condition that came true during the last frame.
  return reached || (done && done());
}

bool GameDriver::walkTo(D3Vector target, float radius, double maxSeconds,
                        const std::function<bool()>& done) {
  int maxFrames = static_cast<int>(maxSeconds * 1000.0 / frameMs);
  bool reached = false;
  for (int i = 0; i < maxFrames && !reached; i++) {
    D3Vector d = target - cam.position;
    // Without this the eye's height above the target would count, and a small radius might never
    // be reached on foot.
    d.y = 0;
    reached = (done && done()) || d.length() < radius;
    if (!reached) steerStep(target, true);
  }
  if (ctrl.keyForward) release('w');
  return reached || (done && done());
}

bool GameDriver::stateIs(int state) const { return game->state == state; }
int GameDriver::ctrlMode() { return ctrl.getCtrlMode(); }
LevelLoader* GameDriver::loader() { return game->levelLoader; }
MissionLogic* GameDriver::missionLogic() { return game->mission ? game->mission->logic : nullptr; }

SceneObject* GameDriver::player() {
  // All three conditions come before the index, since players[0] on an empty list would be
  // undefined.
  if (!game->levelLoaded || !game->levelLoader || game->levelLoader->players.empty()) {
    return nullptr;
  }
  return game->levelLoader->players[0];
}

// The result points into the mission list itself, so changes made through it reach the game, and
// it should not be kept beyond the level.
mis* GameDriver::currentMission() {
  if (!stateIs(kLevel) || !game->mission) return nullptr;
  int i = game->missionIndex;
  if (i < 0 || i >= static_cast<int>(game->mission->missions.size())) return nullptr;
  return &game->mission->missions[i];
}

SceneObject* GameDriver::objectById(int id) {
  if (!game->levelLoader) return nullptr;
  // Null entries are skipped and the id is compared by value, not used as an index.
  for (SceneObject* o : game->levelLoader->allObjects) {
    if (o && o->id == id) return o;
  }
  return nullptr;
}

// Matches the whole text exactly; part of a message is not found.
bool GameDriver::saw(const std::string& message) const {
  return std::find(seen.begin(), seen.end(), message) != seen.end();
}
