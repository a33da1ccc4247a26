// GameMenu: the game's state machine. Draws the screen of the current state
// once per frame (start screen, mission lists, credits, or the running level
// with its overlays), owns the level's loader, missions, logic and effects,
// and holds the editor's operations on the level's object set.
#pragma once

#include <string>
#include <vector>

#include "app/Debug.h"
#include "app/PerfCounter.h"
#include "game/CollisionDetection.h"
#include "game/CueLayout.h"
#include "game/EyeLimiter.h"
#include "game/Logic.h"
#include "math/D3Vector.h"
#include "math/ViewFrustum.h"
#include "render/TargetCues.h"
#include "ui/EditHistory.h"
#include "ui/HurtFeedback.h"
#include "world/MapRecovery.h"

class Camera;
class Controls;
class Effects;
class LevelLoader;
class Light;
class MD2Loader;
class Menu;
class Mission;
class SceneObject;
class Texture;

class GameMenu {
 public:
  const char* name = "GameMenu";
  float version = 1.0f;
  Debug log;
  bool screenInitialised = false;
  bool lightingWasOn = false;
  // 0 start, 1 new game, 2 saved games, 3 editor list, 4 credits, 5 quit, 6 level.
  int state = 0;
  int previousState = 0;
  int maxItem = 0;
  // Lowest selectable item: the start screen has no entry 0, so it starts at 1.
  int minItem = 0;
  int selectedItem = 1;
  bool enterPressed = false;
  bool levelRunning = false;
  float loadProgress = 0.0f;
  bool listMode = false;
  bool editingLevel = false;
  int listChoice = 1;
  D3Vector highlightColour = D3Vector(0.6f, 0.0f, 0.0f);
  D3Vector textColour = D3Vector(0.0f, 0.0f, 0.0f);
  D3Vector overlayTextColour = D3Vector(1.0f, 1.0f, 1.0f);
  // Selected items and titles on the darkened overlays: the dark red of the
  // white screens cannot be read on a dark or red veil.
  D3Vector overlayHighlightColour = D3Vector(1.0f, 0.8f, 0.2f);
  Texture* backgroundTexture = nullptr;
  MD2Loader* backgroundModel = nullptr;
  SceneObject* backgroundObject = nullptr;
  Camera* camera = nullptr;
  Controls* controls = nullptr;
  Logic gameLogic;
  Menu* textMenu = nullptr;
  Menu* editorTextMenu = nullptr;
  Menu* messageMenu = nullptr;
  Menu* helpMenu = nullptr;
  bool messagesOn = true;
  LevelLoader* levelLoader = nullptr;
  Light* light = nullptr;
  Mission* mission = nullptr;
  ViewFrustum frustum;
  Effects* effects = nullptr;
  int missionIndex = -1;
  bool mapParsed = false;
  bool levelLoaded = false;
  int objectsTotal = 0;
  int loadIndex = 0;
  PerfCounter frameTimer;
  // World time step of the frame (real time x bullet-time factor), seconds.
  double scaledFrameTime = 0.0;
  // Real time of the frame, seconds.
  double frameTime = 0.0;
  int renderedCount = 0;
  bool deleteRequested = false;
  int listWindow = 2;
  int selectedObject = 0;
  CollisionDetection collision;
  // Keeps the third-person eye in front of the level's walls.
  EyeLimiter eyeLimiter;
  bool collisionsOn = true;
  // The insect's blob shadow and the markers over the mission's open targets.
  TargetCues cues;
  // The bite zones near the insect this frame, and the HUD line saying how far the
  // nearest is (empty with none).
  std::vector<CueLayout::Zone> shownZones;
  std::string zoneReadout;
  // -1 no culling, 0 occlusion culling, 1 z culling.
  int visibilityMode = 0;
  bool displayListsOn = true;
  bool transparencyOn = true;
  // 0 immediate mode, 1 vertex arrays, 2 vertex buffer objects.
  int renderMode = 2;
  // -1 running, 0 failed, 1 accomplished.
  int missionStatus = -1;
  bool gameOverShown = false;
  bool successShown = false;
  bool nextLevelFound = false;
  bool briefingPending = false;
  double bulletTimeUsed = 0.0;
  double bulletTimeBudget = 8.0;
  bool hurryShown = false;
  bool helpShown = false;
  // The editor's undo and redo steps; cleared whenever a level opens or is released.
  EditHistory history;
  // The editor's safety copy of the open level, written while changes are unsaved.
  MapRecovery recovery;
  // Clock time of a first "Delete all" that awaits its confirmation, or -1.
  int deleteAllAskedMs = -1;
  static constexpr int kDeleteAllConfirmMs = 5000;
  // The selection and its fields as last recorded, to find what changed since.
  SceneObject* trackedObject = nullptr;
  EditHistory::State trackedState;
  // Per mission: its map has a recovery file newer than the map (the editor list says so).
  std::vector<bool> recoveryMarks;
  // The start screen has yet to say which levels have unsaved editor work.
  bool recoveryNoticePending = false;
  // The level open in the editor was built from its recovery file.
  bool openedFromRecovery = false;
  // Clock time (ms) before which menu keys and clicks are ignored: a click that
  // was meant for the insect must not choose an item of a screen that just came up.
  int inputBlockedUntilMs = 0;
  // Red flash and sound when the insect loses blood, throttled over a long contact.
  HurtFeedback hurtFeedback;
  // Sample index of the hurt sound in the player's own sound, -1 without one.
  int hurtSoundIndex = -1;
  // The bullet-time factor read at the start of the level frame.
  float frameBulletTime = 1.0f;

  // Creates the message menu, the level loader and the mission list holder.
  GameMenu();
  // Deletes the loader, the missions and the message menu.
  ~GameMenu();
  GameMenu(const GameMenu&) = delete;
  GameMenu& operator=(const GameMenu&) = delete;

  // Wires camera, controls and text renderer; loads the backdrop and the mission list.
  void Init(Camera* camera, Controls* controls, Menu* textMenu);
  // Draws one frame of the current state; the per-frame entry.
  void showGameMenu();
  // Moves the selection up to the previous selectable item, wrapping to maxItem.
  void goUp();
  // Moves the selection down to the next selectable item, wrapping to minItem.
  void goDown();
  // The item can be chosen on the current screen (a locked mission cannot).
  bool isSelectable(int item) const;
  // Ignores menu keys and clicks for the given time from now.
  void blockInput(int ms);
  // Menu keys and clicks are ignored at this moment.
  bool inputBlocked() const;
  // Records a confirmation (Enter or a left click) for the screen to consume.
  void enterMenuItem();
  // Consumes a confirmation: stores the list choice or changes state.
  void changeMenuItem();
  // Jumps to a state, releasing the level when returning to the start screen.
  void setMenuItem(int newState);
  // Releases sounds, objects, models, textures, light, effects and collision models.
  void GMGC();
  // Clears the loading progress so the next level loads from scratch.
  void resetLevel();
  // Opens mission `index` in the level state. A first start, the next level
  // and a restart all come through here: a level still held is released and
  // the camera starts from the same pose, so every start sets up alike.
  void startLevel(int index);
  // The game-over line saying what ended the mission ("" when nothing is known).
  std::string lossReason();
  // Rebuilds the editor pop-up menu; listsRead true keeps the lists already read.
  void recreateMenu(bool listsRead);

  // Start screen: the five entries over the backdrop.
  void showStartScreen();
  // New game: the campaign's missions, locked ones greyed.
  void showStartGame();
  // Saved games: the unlocked missions, newest first.
  void showSavedGames();
  // Editor: every mission, to open its level in the editor.
  void showEditor();
  // Credits and MAIN MENU.
  void showCredits();
  // Load screen: the backdrop and the progress bar.
  void showLoadScreen();
  // Briefing over the level until Enter.
  void showBriefing();
  // Pause over the level: CONTINUE or MAIN MENU.
  void showPause();
  // Success: unlocks the next mission once, as it opens; START NEXT LEVEL or MAIN MENU.
  void showSuccess();
  // Selects the mission after the finished one (nextLevelFound says whether there is
  // one), unlocking it and storing the unlock in its file if it was locked. The
  // success screen calls it once when it opens, never per frame.
  void unlockNextMission();
  // Game over: RESTART or MAIN MENU.
  void showGameOver();
  // Help lines for playing or for the editor.
  void showHelp();

  // First entry of a list window of 2 * window + 1 rows over count entries
  // with `selected` (1-based) highlighted; 0-based.
  static int listWindowStart(int selected, int window, int count);

  // One frame of the level: loading, set-up, simulation, drawing and overlays.
  void loadLevel(std::string map, int lightSet);
  // Draws the visible objects: 0 opaque, 1 transparent, 2 faded, 3 force boxes, -1 all.
  void renderObjects(int pass);
  // Builds the collision models of the level.
  void initCD();
  // The frame's collision step; keeps the player above the floor.
  void doCD();
  // Deletes the collision models.
  void clearCD();
  // Switches every object's model to render mode 0, 1 or 2.
  void setRenderMode(int mode);

  // Editor: selects object index (index < 0 selects the next one).
  void toggleSO(int index);
  // Editor: builds a new object from entry index of the model list at the camera.
  void addSO(int index);
  // Editor: deletes the selected object.
  void delObj();
  // Editor: gives the selected object texture index of the loaded textures.
  void toggleTex(int index);
  // Editor: loads entry index of the texture list.
  void addTex(int index);
  // Editor: saves the level as a new map file with a new mission.
  void saveNewMap();
  // Editor: "Save map": writes the level back to its map; a message when that fails.
  void saveMap();
  // Editor: "Delete all": the first choice asks, a second one within
  // kDeleteAllConfirmMs deletes every object as one undoable step.
  void requestDeleteAll();
  // Editor: deletes every object at once, as one step.
  void deleteAll();
  // Editor: reverts the last step, or does the last reverted one again.
  void undoEdit();
  void redoEdit();
  // Editor: records what changed on the selection since it was last recorded as one
  // step (named label, or after what changed); nothing when nothing did.
  void commitEdits(const std::string& label = "");
  // Editor, once per frame before drawing: a change that no held key or button
  // continues becomes a step; the recovery file is written when it is due.
  void editorFrame();
  // Writes the recovery file now if the level changed since it was last written.
  bool writeRecovery();
  // What the next undo would revert ("move table_3"), empty when nothing.
  std::string undoLabel() const;
  // Refreshes recoveryMarks from the mission list's maps.
  void findRecoveries();
  // Reads the level's map, or in the editor its newer recovery file; clears the history.
  void openMap(const std::string& map);

 private:
  // Saves all attributes and switches lighting off for a screen's drawing.
  void beginScreen();
  // Switches lighting back on if beginScreen switched it off; restores the attributes.
  void endScreen();
  // Darkened full-window quad under an overlay's text.
  void drawOverlay(float r, float g, float b);
  // Draws a list screen's visible window of entries and MAIN MENU below it.
  void drawList(int count, float referenceWidth, int screen);
  // Common set-up of a list screen and its choice: MAIN MENU or a mission to open.
  void handleListChoice(int screen);
  // Deletes the level's scene objects once each and empties every object list.
  void releaseObjects();
  // One-time level set-up after the last object was built.
  void setUpLevel(int lightSet);
  // Bullet-time budget, mission time, creatures, player and collisions of a frame.
  void simulate();
  // The camera level and behind the insect at its start, recorded for g.
  void placeAtLevelStart();
  // This frame's eye distance: in front of any wall between the insect and the eye.
  void limitEye();
  // Sky, culling, faded objects, reflections or plain drawing, post-processing.
  void drawLevel();
  // The insect's shadow and the open targets' markers, over the real scene.
  void drawCues();
  // One stencil-mirrored floor; only the first floor's pass advances time.
  void drawReflection(SceneObject* floor, float strength, bool advance);
  // Briefing, mission status, pause, HUD, help, editor lines, messages, deferred delete.
  void drawOverlays();
  // The editor's lines about the selected object and the camera.
  void drawEditorHUD();
  // Zirpel Time tint and the red flash of lost blood, with its sound.
  void drawFeedback();
  // The bars with blood, goal, objectives' progress and Zirpel Time left as text.
  void drawHUD();
  // A translucent rectangle in window pixels from the top-left corner, under text.
  void drawPlate(float x0, float y0, float x1, float y1, float r, float g, float b, float a);
  // Time step of one object: the player runs on its own bullet-time factor.
  double timeStepOf(SceneObject* object);
  // The level has a player (entry 0 of the loader's players).
  bool hasPlayer();
  // Index of the object in allObjects, or -1.
  int indexOf(const SceneObject* object);
  // Refills every object list but allObjects from allObjects, in its order.
  void refileObjects();
  // Takes the object out of every list and every pointer of the level (not deleted).
  void detachObject(SceneObject* object);
  // Undoes (forward false) or redoes a step on the level, then selects as it says.
  void applyStep(const EditHistory::Step& step, bool forward);
  // After objects came or went: creature logic, collision models and pop-up menu.
  void objectSetChanged();
  // Selects allObjects[index] with no other object keeping the player flag.
  void selectOnly(int index);
  // Forgets the recorded selection, so the next frame records it afresh.
  void rebaseEdits();
  // Notes a recorded, undone or redone step for the recovery file.
  void levelChanged();
};
