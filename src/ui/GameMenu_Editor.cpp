// GameMenu editor operations: selecting, adding and deleting objects, giving
// them textures, loading textures and saving the level as a new map and mission.
// The pop-up menu callbacks and the Tab key land here, between frames.
// Sections: selecting, adding and deleting objects; textures; saving the level; delete all; undo,
// redo and the recovery file; object lists and edit steps.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "app/Platform.h"
#include "game/Controls.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {
template <typename T, typename U>
void eraseAll(std::vector<T*>& list, U* object) {
  list.erase(std::remove(list.begin(), list.end(), static_cast<T*>(object)), list.end());
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string newMapPath(int n) { return "Data/Level/newmap_" + std::to_string(n) + ".txt"; }
std::string newMissionPath(int n) { return "Data/Mission/newmap_" + std::to_string(n) + ".txt"; }
}  // namespace

// ---- selecting, adding and deleting objects ----

void GameMenu::toggleSO(int index) {
  std::vector<SceneObject*>& all = levelLoader->allObjects;
  if (all.empty()) return;
  const int count = static_cast<int>(all.size());
  if (selectedObject >= 0 && selectedObject < count) all[selectedObject]->isPlayer = false;
  if (index < 0) index = selectedObject + 1;
  selectedObject = index;
  if (selectedObject >= count || selectedObject < 0) selectedObject = 0;

  SceneObject* object = all[selectedObject];
  object->isPlayer = true;
  if (levelLoader->players.empty())
    levelLoader->players.push_back(object);
  else
    levelLoader->players[0] = object;
  controls->ctrlModel(object);
  camera->resetCamera(object->position, object->getViewingVector(), D3Vector(0, 1, 0));
  camera->setRotation(D3Vector(static_cast<float>(object->angles[0]),
                               static_cast<float>(object->angles[1]),
                               static_cast<float>(object->angles[2])));
  controls->updatePlayer();
}

void GameMenu::addSO(int index) {
  if (index < 0 || index >= static_cast<int>(levelLoader->modelList.size())) return;
  commitEdits();
  EditHistory::Step step;
  step.selectBefore = hasPlayer() ? indexOf(levelLoader->players[0]) : -1;
  step.playerBefore = levelLoader->mapPlayer;
  obj2load record = levelLoader->modelList[index];
  SceneObject* object = levelLoader->load(&record);
  if (!object) return;
  if (Platform::glutReady()) {
    // Prepared for drawing as the level loop prepares every map object.
    if (object->model) object->model->drawMat(false, true);
    object->render_boundingBox_OC(false, true);
    if (object->model && object->model->renderMode != renderMode) setRenderMode(renderMode);
  }
  object->setPosition(camera->getPosition(), false);
  toggleSO(static_cast<int>(levelLoader->allObjects.size()) - 1);
  step.label = "add " + object->name;
  step.added.push_back({object, selectedObject});
  step.selectAfter = selectedObject;
  step.playerAfter = levelLoader->mapPlayer;
  history.record(step);
  levelChanged();
  rebaseEdits();
  if (object->isPushingSceneObject()) {
    gameLogic.init(camera, levelLoader->worldPushingObjects,
                   levelLoader->players.empty() ? nullptr : levelLoader->players[0]);
    gameLogic.setHumans(levelLoader->otherPushingObjects);
  }
  // Collision models are built from the object lists: rebuild them to include it.
  if (collisionsOn) {
    clearCD();
    initCD();
  }
  recreateMenu(true);
}

void GameMenu::delObj() {
  LevelLoader* l = levelLoader;
  const int count = static_cast<int>(l->allObjects.size());
  if (l->players.empty() || selectedObject < 0 || selectedObject >= count) return;
  commitEdits();
  SceneObject* v = l->allObjects[selectedObject];
  EditHistory::Step step;
  step.label = "delete " + v->name;
  step.selectBefore = selectedObject;
  step.removed.push_back({v, selectedObject});
  step.playerBefore = l->mapPlayer;
  // Collision holds models of the listed objects; drop them before the object goes.
  if (collisionsOn) clearCD();
  detachObject(v);
  toggleSO(selectedObject);
  if (l->allObjects.empty()) selectedObject = 0;
  step.selectAfter = l->allObjects.empty() ? -1 : selectedObject;
  step.playerAfter = l->mapPlayer;
  // The object is kept by the history, so an undo brings the very same one back.
  history.record(step);
  levelChanged();
  objectSetChanged();
  rebaseEdits();
}

// ---- textures ----

void GameMenu::toggleTex(int index) {
  LevelLoader* l = levelLoader;
  if (l->players.empty() || selectedObject < 0 ||
      selectedObject >= static_cast<int>(l->allObjects.size()))
    return;
  if (index < 0 || index >= static_cast<int>(l->textures.size())) return;
  commitEdits();
  l->allObjects[selectedObject]->texture = l->textures[index];
  commitEdits();
}

void GameMenu::addTex(int index) {
  if (index < 0 || index >= static_cast<int>(levelLoader->textureList.size())) return;
  obj2load record = levelLoader->textureList[index];
  levelLoader->loadTex(&record);
  recreateMenu(true);
}

// ---- saving the level ----

void GameMenu::saveNewMap() {
  std::vector<mis>& missions = mission->missions;
  mis copy;
  if (missionIndex >= 0 && missionIndex < static_cast<int>(missions.size()))
    copy = missions[missionIndex];
  else
    mission->defaultMis(&copy);
  // The next number whose map and mission files are both free: a new map never
  // replaces an existing one.
  int n = static_cast<int>(missions.size()) + 1;
  while (exists(newMapPath(n)) || exists(newMissionPath(n))) ++n;

  const std::string mapPath = newMapPath(n);
  const std::string previousMap = levelLoader->mapFile;
  levelLoader->mapFile = mapPath;
  copy.map = mapPath;
  copy.name = "NEW MAP " + std::to_string(n);
  copy.file = newMissionPath(n);
  missions.push_back(copy);
  // All or nothing: the map, then its mission, and only then the list that names
  // them. A failure removes what this save wrote, so the list never names a mission
  // whose files are missing.
  bool saved = levelLoader->save_map();
  bool missionSaved = false;
  if (saved) saved = missionSaved = mission->save_mis(missions.back().file, &missions.back());
  if (saved) saved = mission->save_mislist();
  if (!saved) {
    std::error_code ec;
    std::filesystem::remove(mapPath, ec);
    if (missionSaved) std::filesystem::remove(copy.file, ec);
    missions.pop_back();
    levelLoader->mapFile = previousMap;
  }
  if (saved) {
    // The work is safe in the new map: no recovery is left for either map.
    MapRecovery::discard(previousMap);
    MapRecovery::discard(mapPath);
    recovery.saved(Platform::elapsedMs());
  }
  if (!messageMenu) return;
  if (saved)
    messageMenu->addMessage("Map saved as " + mapPath);
  else
    messageMenu->addMessage("Map NOT saved: " + mapPath);
}

void GameMenu::saveMap() {
  if (!levelLoader->save_map()) {
    if (messageMenu) messageMenu->addMessage("Map NOT saved!");
    return;
  }
  MapRecovery::discard(levelLoader->mapFile);
  recovery.saved(Platform::elapsedMs());
}

// ---- delete all ----

void GameMenu::requestDeleteAll() {
  const int now = Platform::elapsedMs();
  if (deleteAllAskedMs < 0 || now - deleteAllAskedMs > kDeleteAllConfirmMs) {
    deleteAllAskedMs = now;
    if (messageMenu)
      messageMenu->addMessage(
          "Delete all: choose it again within 5 seconds to delete every object");
    return;
  }
  deleteAllAskedMs = -1;
  const bool any = !levelLoader->allObjects.empty();
  deleteAll();
  if (any && messageMenu) messageMenu->addMessage("All objects deleted (Ctrl+Z brings them back)");
}

void GameMenu::deleteAll() {
  LevelLoader* l = levelLoader;
  commitEdits();
  EditHistory::Step step;
  step.label = "delete all";
  // An undo selects again what was selected before.
  step.selectBefore = hasPlayer() ? indexOf(l->players[0]) : -1;
  step.playerBefore = l->mapPlayer;
  toggleSO(0);
  if (l->allObjects.empty()) {
    recreateMenu(true);
    return;
  }
  if (collisionsOn) clearCD();
  // Taken from the front, one by one, as deleting the first object again and again would.
  while (!l->allObjects.empty()) {
    SceneObject* o = l->allObjects[0];
    step.removed.push_back({o, 0});
    detachObject(o);
  }
  selectOnly(-1);
  history.record(step);
  levelChanged();
  objectSetChanged();
  rebaseEdits();
}

// ---- undo, redo and the recovery file ----

void GameMenu::undoEdit() {
  commitEdits();
  const EditHistory::Step* step = history.undo();
  if (!step) {
    if (messageMenu) messageMenu->addMessage("Nothing to undo");
    return;
  }
  const std::string label = step->label;
  applyStep(*step, false);
  if (messageMenu) messageMenu->addMessage("Undone: " + label);
}

void GameMenu::redoEdit() {
  commitEdits();
  const EditHistory::Step* step = history.redo();
  if (!step) {
    if (messageMenu) messageMenu->addMessage("Nothing to redo");
    return;
  }
  const std::string label = step->label;
  applyStep(*step, true);
  if (messageMenu) messageMenu->addMessage("Redone: " + label);
}

std::string GameMenu::undoLabel() const {
  const EditHistory::Step* step = history.nextUndo();
  return step ? step->label : "";
}

void GameMenu::commitEdits(const std::string& label) {
  if (trackedObject && indexOf(trackedObject) >= 0) {
    const EditHistory::State now = EditHistory::State::of(trackedObject);
    if (now != trackedState) {
      EditHistory::Step step;
      step.label =
          (label.empty() ? trackedState.changeName(now) : label) + " " + trackedObject->name;
      step.changes.push_back({trackedObject, trackedState, now});
      step.selectBefore = step.selectAfter = indexOf(trackedObject);
      step.playerBefore = step.playerAfter = levelLoader->mapPlayer;
      history.record(step);
      trackedState = now;
      levelChanged();
    }
  }
  if (trackedObject != (hasPlayer() ? levelLoader->players[0] : nullptr)) rebaseEdits();
}

void GameMenu::editorFrame() {
  if (!editingLevel || !levelLoaded) return;
  // A held key or button is still changing the selection (one step when it ends); in
  // a test walk or flight the selection is the insect and records when editing resumes.
  const bool continuing =
      controls && (controls->editHeld() || controls->getCtrlMode() != Controls::kEditor);
  const SceneObject* selection = hasPlayer() ? levelLoader->players[0] : nullptr;
  if (!continuing || trackedObject != selection) commitEdits();
  const int now = Platform::elapsedMs();
  if (recovery.due(now)) recovery.write(levelLoader->mapFile, levelLoader->mapText(), now, &log);
}

bool GameMenu::writeRecovery() {
  if (!editingLevel || !levelLoaded) return false;
  commitEdits();
  if (!recovery.pending) return false;
  return recovery.write(levelLoader->mapFile, levelLoader->mapText(), Platform::elapsedMs(), &log);
}

void GameMenu::findRecoveries() {
  recoveryMarks.assign(mission->missions.size(), false);
  for (size_t i = 0; i < mission->missions.size(); ++i)
    recoveryMarks[i] = MapRecovery::newerThanMap(mission->missions[i].map);
}

// ---- object lists and edit steps ----

int GameMenu::indexOf(const SceneObject* object) {
  const std::vector<SceneObject*>& all = levelLoader->allObjects;
  auto at = std::find(all.begin(), all.end(), object);
  return at == all.end() ? -1 : static_cast<int>(at - all.begin());
}

void GameMenu::refileObjects() {
  LevelLoader* l = levelLoader;
  // An object keeps the world or non-world list it was filed in; one coming back goes
  // by its flag.
  const std::set<SceneObject*> world(l->worldObjects.begin(), l->worldObjects.end());
  const std::set<SceneObject*> nonWorld(l->nonWorldObjects.begin(), l->nonWorldObjects.end());
  for (auto* list : {&l->sceneObjects, &l->transparentObjects, &l->opaqueObjects, &l->worldObjects,
                     &l->nonWorldObjects})
    list->clear();
  l->pushingObjects.clear();
  l->worldPushingObjects.clear();
  l->otherPushingObjects.clear();
  for (SceneObject* o : l->allObjects) {
    if (o->isPushingSceneObject()) {
      auto* p = static_cast<PushingSceneObject*>(o);
      l->pushingObjects.push_back(p);
      (p->isWorld ? l->worldPushingObjects : l->otherPushingObjects).push_back(p);
    } else {
      l->sceneObjects.push_back(o);
    }
    (o->texture && o->texture->transparent ? l->transparentObjects : l->opaqueObjects).push_back(o);
    const bool inWorld = world.count(o) ? true : nonWorld.count(o) ? false : o->isWorld;
    (inWorld ? l->worldObjects : l->nonWorldObjects).push_back(o);
  }
}

void GameMenu::detachObject(SceneObject* v) {
  LevelLoader* l = levelLoader;
  eraseAll(l->allObjects, v);
  refileObjects();
  eraseAll(l->players, v);
  eraseAll(l->visibleOpaqueObjects, v);
  eraseAll(l->visibleTransparentObjects, v);
  eraseAll(l->fadedObjects, v);
  if (l->currentObject == v) l->currentObject = nullptr;
  if (l->mapPlayer == v) l->mapPlayer = nullptr;
  // Out of the level it is silent, as a deleted object is.
  v->sound.stopPlaying();
  if (controls && controls->player == v) controls->ctrlModel(nullptr);
  if (trackedObject == v) trackedObject = nullptr;
}

void GameMenu::applyStep(const EditHistory::Step& step, bool forward) {
  LevelLoader* l = levelLoader;
  if (collisionsOn) clearCD();
  auto insert = [l](const EditHistory::Placement& p) {
    const int at = std::clamp(p.index, 0, static_cast<int>(l->allObjects.size()));
    l->allObjects.insert(l->allObjects.begin() + at, p.object);
  };
  if (forward) {
    for (const EditHistory::Change& c : step.changes) c.after.applyTo(c.object);
    for (const EditHistory::Placement& p : step.added) insert(p);
    for (const EditHistory::Placement& p : step.removed) detachObject(p.object);
  } else {
    for (auto p = step.removed.rbegin(); p != step.removed.rend(); ++p) insert(*p);
    for (auto p = step.added.rbegin(); p != step.added.rend(); ++p) detachObject(p->object);
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c)
      c->before.applyTo(c->object);
  }
  refileObjects();
  l->mapPlayer = forward ? step.playerAfter : step.playerBefore;
  l->visibleOpaqueObjects.clear();
  l->visibleTransparentObjects.clear();
  l->fadedObjects.clear();
  selectOnly(forward ? step.selectAfter : step.selectBefore);
  levelChanged();
  objectSetChanged();
  rebaseEdits();
}

void GameMenu::objectSetChanged() {
  LevelLoader* l = levelLoader;
  gameLogic.init(camera, l->worldPushingObjects, l->players.empty() ? nullptr : l->players[0]);
  gameLogic.setHumans(l->otherPushingObjects);
  if (collisionsOn) {
    clearCD();
    initCD();
  }
  recreateMenu(true);
}

void GameMenu::selectOnly(int index) {
  LevelLoader* l = levelLoader;
  for (SceneObject* o : l->allObjects) o->isPlayer = false;
  l->players.clear();
  if (index < 0 || l->allObjects.empty()) {
    selectedObject = 0;
    if (controls) controls->ctrlModel(nullptr);
    return;
  }
  selectedObject = -1;
  toggleSO(index);
}

void GameMenu::rebaseEdits() {
  trackedObject = hasPlayer() ? levelLoader->players[0] : nullptr;
  if (trackedObject) trackedState = EditHistory::State::of(trackedObject);
}

void GameMenu::levelChanged() { recovery.changed(); }
