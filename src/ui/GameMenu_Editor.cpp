// GameMenu editor operations: selecting, adding and deleting objects, giving
// them textures, loading textures and saving the level as a new map and mission.
// The pop-up menu callbacks and the Tab key land here, between frames.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Camera.h"
#include "Controls.h"
#include "GameMenu.h"
#include "LevelLoader.h"
#include "MD2Loader.h"
#include "Menu.h"
#include "Mission.h"
#include "Platform.h"
#include "PushingSceneObject.h"
#include "SceneObject.h"
#include "Texture.h"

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
  SceneObject* v = l->allObjects[selectedObject];
  const bool pushing = v->isPushingSceneObject();
  // Collision holds models of the listed objects; drop them before the object goes.
  if (collisionsOn) clearCD();

  l->allObjects.erase(l->allObjects.begin() + selectedObject);
  l->transparentObjects.clear();
  l->opaqueObjects.clear();
  for (SceneObject* o : l->allObjects) {
    if (o->texture && o->texture->transparent)
      l->transparentObjects.push_back(o);
    else
      l->opaqueObjects.push_back(o);
  }
  if (pushing) {
    l->worldPushingObjects.clear();
    l->otherPushingObjects.clear();
    for (PushingSceneObject* p : l->pushingObjects) {
      if (p == v) continue;
      if (p->isWorld)
        l->worldPushingObjects.push_back(p);
      else
        l->otherPushingObjects.push_back(p);
    }
    eraseAll(l->pushingObjects, v);
  }
  // No list may keep the object: it is released here, not by the clean-up.
  eraseAll(l->sceneObjects, v);
  eraseAll(l->worldObjects, v);
  eraseAll(l->nonWorldObjects, v);
  eraseAll(l->players, v);
  eraseAll(l->visibleOpaqueObjects, v);
  eraseAll(l->visibleTransparentObjects, v);
  eraseAll(l->fadedObjects, v);
  if (l->currentObject == v) l->currentObject = nullptr;
  if (l->mapPlayer == v) l->mapPlayer = nullptr;
  if (controls->player == v) controls->ctrlModel(nullptr);

  toggleSO(selectedObject);
  if (l->allObjects.empty()) selectedObject = 0;
  // The creature logic must not keep a deleted pusher or a deleted player.
  if (pushing || gameLogic.player == v) {
    gameLogic.init(camera, l->worldPushingObjects, l->players.empty() ? nullptr : l->players[0]);
    gameLogic.setHumans(l->otherPushingObjects);
  }
  delete v;
  if (collisionsOn) initCD();
  recreateMenu(true);
}

void GameMenu::toggleTex(int index) {
  LevelLoader* l = levelLoader;
  if (l->players.empty() || selectedObject < 0 ||
      selectedObject >= static_cast<int>(l->allObjects.size()))
    return;
  if (index < 0 || index >= static_cast<int>(l->textures.size())) return;
  l->allObjects[selectedObject]->texture = l->textures[index];
}

void GameMenu::addTex(int index) {
  if (index < 0 || index >= static_cast<int>(levelLoader->textureList.size())) return;
  obj2load record = levelLoader->textureList[index];
  levelLoader->loadTex(&record);
  recreateMenu(true);
}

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
  if (!messageMenu) return;
  if (saved)
    messageMenu->addMessage("Map saved as " + mapPath);
  else
    messageMenu->addMessage("Map NOT saved: " + mapPath);
}
