// LevelLoader, building side: shared textures and models, scene and pushing
// objects made from records and filed in the object lists, and the map writer.
#include <GL/gl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/Util.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "world/LevelLoader.h"
#include "world/TextFile.h"

namespace {
// The bytes of a file, for the .bak copy (made through a fresh temporary file, so a
// link planted at the .bak name is replaced, never written through).
bool readWhole(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Applies one force-box operator word to a bound; other words change nothing.
void applyBoxOp(const std::string& op, float value, float* bound) {
  if (op == "*") *bound *= value;
  if (op == "+") *bound += value;
  if (op == "=") *bound = value;
}

// Key order min x, max x, min y, ... against the box order max x, max y, max z, min x, ...
const int kBoxIndex[6] = {3, 0, 4, 1, 5, 2};

int creatureKindOf(const std::string& name) {
  if (name == "HUMAN") return 0;
  if (name == "BIRD") return 1;
  if (name == "EGG") return 2;
  if (name == "ANTIMOS") return 3;
  return -1;
}

// Rotation, animation sets and start animations, shared by both kinds.
void setUpMotion(SceneObject* o, MD2Loader* model, const obj2load* r) {
  if (r->rotSet) o->rotate(D3Vector(r->rot[0], r->rot[1], r->rot[2]));
  if (model) o->setAnims(model->animations, static_cast<int>(model->animations.size()));
  if (r->animSet) {
    o->animate(r->anim, r->loopAnim);
    if (r->nextAnimSet) o->setNextAnimation(r->nextAnim, r->loopNextAnim);
  }
}

}  // namespace

Texture* LevelLoader::loadTex(obj2load* r) {
  if (isUnique(textureNames, r->texture)) {
    currentTexture = textures[foundIndex];
  } else {
    textureNames.push_back(r->texture);
    currentTexture = new Texture();
    currentTexture->Init(r->texture.c_str());
    currentTexture->Load();
    textures.push_back(currentTexture);
  }
  if (currentTexture->transparent) r->textureTransparent = true;
  return currentTexture;
}

MD2Loader* LevelLoader::loadMD2(obj2load* r) {
  if (isUnique(modelNames, r->model)) {
    // A shared model keeps the settings of the record that first loaded it.
    currentModel = models[foundIndex];
    return currentModel;
  }
  modelNames.push_back(r->model);
  currentModel = new MD2Loader();
  currentModel->loadModel(r->model.c_str(), r->useGlCommands);
  currentModel->calculate_boundingBox(false);
  if (r->modelRotationSet) {
    currentModel->modelRotationSet = true;
    currentModel->modelRotation = r->modelRotation;
  }
  for (size_t i = 0; i < r->fpsAnimation.size() && i < r->fpsValue.size(); ++i) {
    int set = r->fpsAnimation[i];
    if (set >= 0 && set < static_cast<int>(currentModel->animations.size())) {
      currentModel->animations[set]->fps = r->fpsValue[i];
    } else {
      debug.text << classname << ": " << r->model << " has no animation " << set << " for FPS=";
      debug.ErrLog();
    }
  }
  struct Colour {
    bool set;
    const float* from;
    bool* flag;
    float* to;
  } colours[] = {{r->ambientSet, r->ambient, &currentModel->ambientSet, currentModel->ambient},
                 {r->diffuseSet, r->diffuse, &currentModel->diffuseSet, currentModel->diffuse},
                 {r->specularSet, r->specular, &currentModel->specularSet, currentModel->specular},
                 {r->emissionSet, r->emission, &currentModel->emissionSet, currentModel->emission}};
  for (Colour& c : colours) {
    if (!c.set) continue;
    *c.flag = true;
    for (int i = 0; i < 4; ++i) c.to[i] = c.from[i];
  }
  if (r->shininessSet) {
    currentModel->shininessSet = true;
    currentModel->shininess = r->shininess;
  }
  currentModel->isWorld = r->isWorld;
  models.push_back(currentModel);
  return currentModel;
}

SceneObject* LevelLoader::loadSO(obj2load* r) {
  D3Vector start(r->position[0], r->position[1], r->position[2]);
  if (r->kind == 2) {
    PushingSceneObject* p = new PushingSceneObject();
    p->init(currentModel, currentTexture, &start, r->scale);
    if (r->noBackfaceCulling) p->backfaceCulling = false;
    p->setForceBoxToBBox(0);
    if (r->forceTypeSet) p->forceType = r->forceType;
    if (r->forceStrengthSet) p->forceStrength = static_cast<float>(r->forceStrength);
    if (r->gravityRadiusSet) p->gravityRadius = r->gravityRadius;
    if (r->forceDirectionSet)
      p->setForceDirection(
          D3Vector(r->forceDirection[0], r->forceDirection[1], r->forceDirection[2]));
    for (int b = 0; b < 6; ++b)
      if (r->forceBoxSet[b])
        applyBoxOp(r->forceBoxOp[b], r->forceBoxValue[b], &p->forceBox[kBoxIndex[b]]);
    setUpMotion(p, currentModel, r);
    pushingObjects.push_back(p);
    if (r->isWorld)
      worldPushingObjects.push_back(p);
    else
      otherPushingObjects.push_back(p);
    currentObject = p;
  } else {
    SceneObject* o = new SceneObject();
    currentObject = o;
    o->init(currentModel, currentTexture, &start, r->scale);
    if (r->noBackfaceCulling) o->backfaceCulling = false;
    setUpMotion(o, currentModel, r);
    sceneObjects.push_back(o);
  }
  SceneObject* o = currentObject;
  if (r->soundSet)
    for (size_t i = 0; i < r->soundFiles.size() && i < r->soundNames.size(); ++i)
      o->sound.loadSound(r->soundFiles[i], r->soundNames[i]);
  if (r->reflectionSet) {
    o->reflection.enabled = true;
    o->reflection.strength = r->reflection;
  }
  if (r->isPlayer) {
    players.push_back(o);
    o->isPlayer = true;
    if (!mapPlayer) mapPlayer = o;
  }
  objectCount += 1;
  std::string base = r->model.size() >= 4 ? r->model.substr(0, r->model.size() - 4) : "";
  r->uniqueName = base + "_" + Util_2Str(objectCount);
  size_t slash = r->uniqueName.rfind('/');
  o->name = slash == std::string::npos ? r->uniqueName : r->uniqueName.substr(slash + 1);
  o->id = objectCount;
  if (camera) o->up = camera->getUpVector();
  allObjects.push_back(o);
  if (currentTexture && currentTexture->transparent)
    transparentObjects.push_back(o);
  else
    opaqueObjects.push_back(o);
  o->isWorld = r->isWorld;
  if (r->isWorld)
    worldObjects.push_back(o);
  else
    nonWorldObjects.push_back(o);
  if (r->rotOnceYSet) {
    o->rotOnceY = r->rotOnceY;
    o->rotOnceYSet = true;
  }
  o->creatureKind = creatureKindOf(r->name);
  return o;
}

SceneObject* LevelLoader::load(obj2load* r) {
  loadTex(r);
  loadMD2(r);
  loadSO(r);
  return currentObject;
}

std::string LevelLoader::mapText() {
  std::ostringstream out;
  for (SceneObject* o : allObjects) {
    out << kBlockOpen << "\n";
    // The lines come in the reader's own sequence, each spelt by its rule.
    for (int k = 0; k < KEY_COUNT; ++k) {
      std::string value;
      if (mapValue(o, k, &value)) out << keyName(k) << value << "\n";
    }
    out << kBlockClose << "\n\n";
  }
  return out.str();
}

bool LevelLoader::mapValue(SceneObject* o, int key, std::string* value) const {
  switch (key) {
    case KEY_MODEL:
      *value = o->model ? o->model->name : std::string();
      return true;
    case KEY_TEXTURE:
      *value = o->texture ? o->texture->name : std::string();
      return true;
    case KEY_ISPLAYER:
      // The map's own player, never the editor's selection (which carries isPlayer).
      return o == mapPlayer;
    case KEY_POSITION: {
      D3Vector p = o->getPosition();
      *value = Util_2Str(p.x) + "," + Util_2Str(p.y) + "," + Util_2Str(p.z);
      return true;
    }
    case KEY_SCALE:
      *value = Util_2Str(o->scale);
      return true;
    case KEY_MROT:
      // Written whenever the model has its own rotation, so the map reloads the same.
      if (!o->model || !o->model->modelRotationSet) return false;
      *value = Util_2Str(o->model->modelRotation);
      return true;
    case KEY_FBMINX:
    case KEY_FBMAXX:
    case KEY_FBMINY:
    case KEY_FBMAXY:
    case KEY_FBMINZ:
    case KEY_FBMAXZ:
      // Absolute bounds (the "=" operator), so the definition's operators act no more.
      if (!o->isPushingSceneObject()) return false;
      *value =
          "=," +
          Util_2Str(static_cast<PushingSceneObject*>(o)->forceBox[kBoxIndex[key - KEY_FBMINX]]);
      return true;
    case KEY_ROTONCEY:
      if (!o->rotOnceYSet) return false;
      *value = Util_2Str(o->rotOnceY);
      return true;
    case KEY_FX_REFLECTION:
      if (!o->reflection.enabled) return false;
      *value = "," + Util_2Str(o->reflection.strength);
      return true;
    default:
      // Everything else comes from the object's definition again on reading.
      return false;
  }
}

bool LevelLoader::save_map() {
  if (mapFile.empty()) mapFile = "Data/Level/newmap_" + Util_2Str(newMapNumber) + ".txt";
  if (!TextFile::isDataPath(mapFile)) {
    debug.text << classname << ": Refused to write outside Data/: " << mapFile;
    debug.ErrLog();
    return false;
  }
  // The new map is written in full first: if that fails, the map and its .bak stay
  // as they were.
  const std::string staged = TextFile::stage(mapFile, mapText(), &debug);
  if (staged.empty()) return false;
  std::string old;
  if (std::filesystem::is_regular_file(mapFile) && readWhole(mapFile, &old)) {
    // The replaced map stays beside the new one, so an editing slip can be undone.
    if (!TextFile::writeAtomic(mapFile + ".bak", old, &debug)) {
      debug.text << classname << ": Couldn't keep " << mapFile << ".bak";
      debug.ErrLog();
    }
  }
  return TextFile::commit(staged, mapFile, &debug);
}
