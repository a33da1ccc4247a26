// GameMenu core: construction and start-up wiring, the frame dispatch, menu
// navigation, state changes and the clean-up that releases a level.
// Screens live in GameMenu_Screens.cpp, the level frame in GameMenu_Level.cpp,
// the HUD and the hurt and Zirpel Time feedback in GameMenu_Hud.cpp.
#include "ui/GameMenu.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>
#include <set>

#include "app/Platform.h"
#include "audio/Sound.h"
#include "game/Controls.h"
#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "math/Light.h"
#include "render/Effects.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

GameMenu::GameMenu()
    : messageMenu(new Menu(GLUT_BITMAP_HELVETICA_12, 12)),
      levelLoader(new LevelLoader()),
      mission(new Mission()) {
  log.name = "GameMenu";
}

GameMenu::~GameMenu() {
  // A level still open at exit is released too, so nothing outlives its owner.
  releaseObjects();
  if (levelLoader) {
    for (MD2Loader* m : levelLoader->models) delete m;
    for (Texture* t : levelLoader->textures) delete t;
  }
  if (mission && mission->logic) {
    delete mission->logic->sound;
    mission->logic->sound = nullptr;
  }
  delete light;
  delete effects;
  delete helpMenu;
  delete editorTextMenu;
  delete backgroundObject;
  delete backgroundModel;
  delete backgroundTexture;
  delete levelLoader;
  delete mission;
  delete messageMenu;
}

void GameMenu::Init(Camera* cam, Controls* ctrl, Menu* text) {
  Platform::setCursor(GLUT_CURSOR_NONE);
  camera = cam;
  controls = ctrl;
  textMenu = text;
  if (textMenu) textMenu->loader = levelLoader;
  listWindow = 2;
  levelLoader->init(camera);
  backgroundTexture = new Texture();
  backgroundTexture->Init("Data/Textures/bg.jpg");
  backgroundTexture->Load();
  backgroundModel = new MD2Loader();
  backgroundModel->loadModel("Data/Models/Static/bg.md2", false);
  backgroundObject = new SceneObject();
  backgroundObject->isWorld = true;
  mission->load_mis();
  visibilityMode = 0;
  // Editor work a crash or a kill left unsaved is announced on the first start screen.
  findRecoveries();
  recoveryNoticePending = true;
}

void GameMenu::showGameMenu() {
  double t = frameTimer.getTime();
  frameTime = t;
  scaledFrameTime = t * (controls ? controls->getBulletTime() : 1.0f);
  frameTimer.startCount();
  if (enterPressed && !listMode) changeMenuItem();
  switch (state) {
    case 1:
      showStartGame();
      break;
    case 2:
      showSavedGames();
      break;
    case 3:
      showEditor();
      break;
    case 4:
      showCredits();
      break;
    case 5:
      std::exit(0);
    case 6:
      if (missionIndex >= 0 && missionIndex < static_cast<int>(mission->missions.size())) {
        const mis& record = mission->missions[missionIndex];
        loadLevel(record.map, record.lightSet);
        // A choice inside the frame may have left the level already.
        if (state == 6) levelRunning = true;
      } else {
        setMenuItem(0);
      }
      break;
    default:
      showStartScreen();
      break;
  }
  if (camera) {
    D3Vector p = camera->getPosition();
    Sound::setListenerPosition(&p);
  }
}

void GameMenu::goUp() {
  if (inputBlocked()) return;
  // Steps over items that cannot be chosen; gives up after one round.
  for (int step = 0; step <= maxItem - minItem; ++step) {
    selectedItem -= 1;
    if (selectedItem < minItem) selectedItem = maxItem;
    if (isSelectable(selectedItem)) return;
  }
}

void GameMenu::goDown() {
  if (inputBlocked()) return;
  for (int step = 0; step <= maxItem - minItem; ++step) {
    selectedItem += 1;
    if (selectedItem > maxItem) selectedItem = minItem;
    if (isSelectable(selectedItem)) return;
  }
}

bool GameMenu::isSelectable(int item) const {
  if (item < minItem || item > maxItem) return false;
  // The new-game list greys its locked missions: the selection passes them by.
  if (state == 1 && listMode && item >= 1 && mission &&
      item <= static_cast<int>(mission->menuMissions.size()))
    return mission->menuMissions[item - 1].unlocked;
  return true;
}

void GameMenu::blockInput(int ms) { inputBlockedUntilMs = Platform::elapsedMs() + ms; }

bool GameMenu::inputBlocked() const { return Platform::elapsedMs() < inputBlockedUntilMs; }

void GameMenu::enterMenuItem() {
  // A confirmation while a level loads would abort it (a double click on a mission).
  if (state == 6 && !levelLoaded) return;
  if (inputBlocked()) return;
  enterPressed = true;
}

static bool leavesLevelState(int previous, int next) {
  return next == 0 && (previous == 1 || previous == 2 || previous == 3 || previous == 6);
}

void GameMenu::changeMenuItem() {
  if (listMode) {
    listChoice = selectedItem;
  } else {
    previousState = state;
    state = selectedItem;
  }
  if (!listMode && leavesLevelState(previousState, state)) {
    std::cout << "Garbage Collector at work ;-)" << std::endl;
    GMGC();
    resetLevel();
  }
  selectedItem = 1;
  minItem = 0;
  inputBlockedUntilMs = 0;
  screenInitialised = false;
  enterPressed = false;
  listMode = false;
}

void GameMenu::setMenuItem(int newState) {
  previousState = state;
  state = newState;
  if (leavesLevelState(previousState, newState)) {
    std::cout << "Garbage Collector at work ;-)" << std::endl;
    GMGC();
    if (editingLevel && textMenu) textMenu->delMenu();
    resetLevel();
    editingLevel = false;
  }
  selectedItem = 1;
  minItem = 0;
  inputBlockedUntilMs = 0;
  screenInitialised = false;
  enterPressed = false;
  listMode = false;
  if (controls) controls->doPause(false);
}

void GameMenu::resetLevel() {
  maxItem = 0;
  loadIndex = 0;
  mapParsed = false;
  levelLoaded = false;
  levelRunning = false;
  loadProgress = 0.0f;
  selectedObject = 0;
  // Help belongs to the level it was opened in; it must not cover the next one.
  helpShown = false;
  levelLoader->init(camera);
  // The controls must not keep moving an object of the released level, nor send the
  // insect back to its start there.
  if (controls) {
    controls->ctrlModel(nullptr);
    controls->clearStartPose();
  }
  if (camera) eyeLimiter.release(camera);
}

void GameMenu::startLevel(int index) {
  if (levelRunning || levelLoaded || mapParsed) {
    std::cout << "Garbage Collector at work ;-)" << std::endl;
    GMGC();
    resetLevel();
  }
  missionIndex = index;
  // The pose the start screen gives the camera; a restart must not inherit the
  // angle the insect died at.
  if (camera) {
    camera->resetCamera(D3Vector(0, 0, 0), D3Vector(0, 0, -1), D3Vector(0, 1, 0));
    camera->setRotation(D3Vector(0, 0, 0));
  }
  setMenuItem(6);
}

std::string GameMenu::lossReason() {
  MissionLogic* ml = mission ? mission->logic : nullptr;
  return ml ? MissionLogic::lossReason(ml->lossCause) : std::string();
}

void GameMenu::releaseObjects() {
  if (!levelLoader) return;
  LevelLoader* l = levelLoader;
  // Each object sits in several lists; a pushing object must be deleted as one.
  std::set<SceneObject*> released;
  for (PushingSceneObject* p : l->pushingObjects) {
    if (released.insert(p).second) delete p;
  }
  auto releasePlain = [&released](const std::vector<SceneObject*>& list) {
    for (SceneObject* o : list) {
      if (!o || !released.insert(o).second) continue;
      if (o->isPushingSceneObject())
        delete static_cast<PushingSceneObject*>(o);
      else
        delete o;
    }
  };
  releasePlain(l->sceneObjects);
  releasePlain(l->allObjects);
  for (auto* list : {&l->players, &l->sceneObjects, &l->allObjects, &l->transparentObjects,
                     &l->opaqueObjects, &l->worldObjects, &l->nonWorldObjects,
                     &l->visibleOpaqueObjects, &l->visibleTransparentObjects, &l->fadedObjects})
    list->clear();
  l->pushingObjects.clear();
  l->worldPushingObjects.clear();
  l->otherPushingObjects.clear();
  l->currentObject = nullptr;
}

void GameMenu::GMGC() {
  std::cout << "sound" << std::endl;
  Sound::clear();
  MissionLogic* ml = mission->logic;
  if (ml) {
    delete ml->sound;
    ml->sound = nullptr;
  }
  // Nothing that points at the level's objects may outlive them: the collision
  // models, the creature lists and the effects' floor list go first.
  collision.clear();
  gameLogic.init(camera, {}, nullptr);
  gameLogic.setHumans({});
  if (effects) effects->fx_add_reflection(false, nullptr, 0.0f);
  // The history holds deleted objects and points at the others: it goes with them.
  history.clear();
  trackedObject = nullptr;
  deleteAllAskedMs = -1;
  openedFromRecovery = false;
  releaseObjects();
  for (MD2Loader* m : levelLoader->models) delete m;
  for (Texture* t : levelLoader->textures) delete t;
  levelLoader->models.clear();
  levelLoader->modelNames.clear();
  levelLoader->textures.clear();
  levelLoader->textureNames.clear();
  levelLoader->currentModel = nullptr;
  levelLoader->currentTexture = nullptr;
  std::cout << "tex deleted" << std::endl;
  delete levelLoader;
  levelLoader = new LevelLoader();
  if (textMenu) {
    textMenu->loader = levelLoader;
    textMenu->listsLoaded = false;
  }
  mission->unlockedIndices.clear();
  mission->unlockedMissions.clear();
  mission->menuIndices.clear();
  mission->menuMissions.clear();
  if (light) {
    if (light->active) light->disableLights();
    delete light;
    light = nullptr;
  }
  delete effects;
  effects = nullptr;
  if (ml) {
    ml->clearMissionLogic();
    ml->loader = nullptr;
  }
  delete helpMenu;
  helpMenu = nullptr;
  delete editorTextMenu;
  editorTextMenu = nullptr;
}

void GameMenu::recreateMenu(bool listsRead) {
  if (!textMenu) return;
  textMenu->listsLoaded = listsRead;
  textMenu->delMenu();
  textMenu->createMenu();
}

int GameMenu::listWindowStart(int selected, int window, int count) {
  int a = selected < window ? selected : window;
  int k = 0;
  if (count > 2 * window) {
    k = selected + window - (count - 1);
    if (k < 0) k = 0;
  }
  int first = selected - a - k;
  return first < 0 ? 0 : first;
}

bool GameMenu::hasPlayer() { return levelLoader && !levelLoader->players.empty(); }

double GameMenu::timeStepOf(SceneObject* object) {
  if (object->isPlayer && controls) return frameTime * controls->getPlayerBulletTime();
  return scaledFrameTime;
}
