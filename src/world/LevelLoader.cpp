// LevelLoader, reading side: record defaults, the key sequence with its position
// rule, object definitions and their cache, and the map and list files. Building
// objects and writing maps live in LevelLoader_Build.cpp.
#include "world/LevelLoader.h"

#include <iostream>

#include "app/Util.h"
#include "math/Camera.h"
#include "world/TextFile.h"

namespace {

// The key sequence, in the order of ObjectKey.
const LevelLoader::KeyRule kKeys[KEY_COUNT] = {
    {"NAME=", false, false},        {"TYPE=", false, false},      {"MODEL=", false, false},
    {"TEXTURE=", false, false},     {"ISPLAYER", true, false},    {"POSITION=", true, false},
    {"SCALE=", false, false},       {"MROT=", false, false},      {"USEGL", false, false},
    {"ISWORLD", false, false},      {"MAT=", false, false},       {"NOBFC", false, false},
    {"ANIM=", false, false},        {"LOOPANIM", false, false},   {"NEXTANIM=", false, false},
    {"LOOPNEXTANIM", false, false}, {"FPS=", false, true},        {"PFORCE=", false, false},
    {"PFSTRENGTH=", false, false},  {"PFGRAVRAD=", false, false}, {"PFDIR=", false, false},
    {"FBMINX=", false, false},      {"FBMAXX=", false, false},    {"FBMINY=", false, false},
    {"FBMAXY=", false, false},      {"FBMINZ=", false, false},    {"FBMAXZ=", false, false},
    {"ROT=", false, false},         {"ROTONCEY=", false, false},  {"L_AMB=", false, false},
    {"L_DIF=", false, false},       {"L_SPE=", false, false},     {"L_EMI=", false, false},
    {"L_SHI=", false, false},       {"SOUND=", false, true},      {"FX_REFLECTION", false, false}};

const LevelLoader::KeyRule kNoKey = {"", false, false};

bool startsWith(const std::string& line, const char* key) {
  // A line shorter than the key compares as unequal, so short and empty lines are handled without
  // a length check.
  return line.compare(0, std::char_traits<char>::length(key), key) == 0;
}

// Piece i of a comma list, or "" when the value has fewer pieces.
std::string piece(const std::vector<std::string>& pieces, size_t i) {
  return i < pieces.size() ? pieces[i] : std::string();
}

// Up to three pieces into v; pieces that are not there keep their values.
void readTriple(const std::string& value, float* v) {
  std::vector<std::string> pieces = Util_Split(",", value);
  for (size_t i = 0; i < 3 && i < pieces.size(); ++i) v[i] = Util_Str2Float(pieces[i]);
}

// Four colour pieces; a missing one reads as 0.
void readColour(const std::string& value, float* rgba) {
  std::vector<std::string> pieces = Util_Split(",", value);
  for (size_t i = 0; i < 4; ++i) rgba[i] = Util_Str2Float(piece(pieces, i));
}

const char* const kModelList = "Data/Models/md2list.txt";
const char* const kTextureList = "Data/Textures/texlist.txt";

}  // namespace

LevelLoader::LevelLoader() { debug.name = classname; }

const LevelLoader::KeyRule& LevelLoader::keyRule(int key) {
  return key >= 0 && key < KEY_COUNT ? kKeys[key] : kNoKey;
}

const char* LevelLoader::keyName(int key) { return keyRule(key).text; }

LevelLoader::~LevelLoader() {}

void LevelLoader::init(Camera* cam) {
  classname = "LevelLoader";
  debug.name = classname;
  // loadSO raises the counter before using it, so the next object built gets number 1.
  objectCount = 0;
  blockPosition = 0;
  newMapNumber = 0;
  inBlock = false;
  // With no map file set, save_map makes up a name from newMapNumber.
  mapFile = "";
  camera = cam;
}

obj2load LevelLoader::defaultVal(obj2load r) {
  r.type = "SO";
  r.uniqueName = "unnamed";
  r.name = "UNDEFINED";
  r.texture = "Data/Textures/grey.png";
  r.material = "UNKNOWN";
  r.scale = 1.0f;
  for (float& p : r.position) p = 0.0f;
  // The bounds' old operators and values stay in the record, but loadSO looks at them only where
  // this flag is set. The other Set flags below guard their values in the same way.
  for (bool& b : r.forceBoxSet) b = false;
  r.rotSet = false;
  r.modelRotation = 0.0f;
  r.useGlCommands = false;
  r.modelRotationSet = false;
  r.isPlayer = false;
  r.isWorld = false;
  r.noBackfaceCulling = false;
  r.textureTransparent = false;
  r.kind = 1;
  r.forceStrengthSet = r.gravityRadiusSet = r.forceDirectionSet = r.forceTypeSet = false;
  // Looping is never inherited from the definition read before this one.
  r.loopAnim = r.loopNextAnim = false;
  r.animSet = r.nextAnimSet = false;
  // FPS= and SOUND= lines append to these lists, so entries left from an earlier record would
  // otherwise carry over.
  r.fpsAnimation.clear();
  r.fpsValue.clear();
  r.ambientSet = r.diffuseSet = r.specularSet = r.shininessSet = r.emissionSet = false;
  r.soundFiles.clear();
  r.soundNames.clear();
  r.soundSet = false;
  r.reflectionSet = false;
  // This strength stands when FX_REFLECTION is given without a number.
  r.reflection = 0.6f;
  r.rotOnceYSet = false;
  r.rotOnceY = 0.0f;
  return r;
}

int LevelLoader::applyKey(obj2load* r, const std::string& line, int32_t* position, bool mapBlock) {
  int start = *position < 0 ? 0 : *position;
  for (int k = start; k < KEY_COUNT; ++k) {
    if (!mapBlock && kKeys[k].mapOnly) continue;
    bool match = startsWith(line, kKeys[k].text);
    // Reaching a loop key without an earlier match decides the loop flag.
    if (k == KEY_LOOPANIM) r->loopAnim = match;
    if (k == KEY_LOOPNEXTANIM) r->loopNextAnim = match;
    if (!match) continue;
    const std::string value = line.substr(std::char_traits<char>::length(kKeys[k].text));
    std::vector<std::string> pieces;
    switch (k) {
      case KEY_NAME:
        r->name = value;
        break;
      case KEY_TYPE:
        r->type = value;
        if (value == "SO") r->kind = 1;
        if (value == "PSO") r->kind = 2;
        break;
      case KEY_MODEL:
        r->model = value;
        break;
      case KEY_TEXTURE:
        r->texture = value;
        break;
      case KEY_ISPLAYER:
        r->isPlayer = true;
        if (camera) {
          D3Vector p = camera->getPosition();
          r->position[0] = p.x;
          r->position[1] = p.y;
          r->position[2] = p.z;
        }
        break;
      case KEY_POSITION:
        readTriple(value, r->position);
        break;
      case KEY_SCALE:
        r->scale = Util_Str2Float(value);
        break;
      case KEY_MROT:
        r->modelRotation = Util_Str2Float(value);
        r->modelRotationSet = true;
        break;
      case KEY_USEGL:
        r->useGlCommands = true;
        break;
      case KEY_ISWORLD:
        r->isWorld = true;
        break;
      case KEY_MAT:
        r->material = value;
        break;
      case KEY_NOBFC:
        r->noBackfaceCulling = true;
        break;
      case KEY_ANIM:
        r->anim = Util_Str2Int(value);
        r->animSet = true;
        break;
      case KEY_LOOPANIM:
        break;
      case KEY_NEXTANIM:
        r->nextAnim = Util_Str2Int(value);
        r->nextAnimSet = true;
        break;
      case KEY_LOOPNEXTANIM:
        break;
      case KEY_FPS:
        pieces = Util_Split(",", value);
        r->fpsAnimation.push_back(Util_Str2Int(piece(pieces, 0)));
        r->fpsValue.push_back(Util_Str2Int(piece(pieces, 1)));
        break;
      case KEY_PFORCE:
        r->forceType = Util_Str2Int(value);
        r->forceTypeSet = true;
        break;
      case KEY_PFSTRENGTH:
        r->forceStrength = Util_Str2Int(value);
        r->forceStrengthSet = true;
        break;
      case KEY_PFGRAVRAD:
        r->gravityRadius = Util_Str2Float(value);
        r->gravityRadiusSet = true;
        break;
      case KEY_PFDIR:
        readTriple(value, r->forceDirection);
        r->forceDirectionSet = true;
        break;
      case KEY_FBMINX:
      case KEY_FBMAXX:
      case KEY_FBMINY:
      case KEY_FBMAXY:
      case KEY_FBMINZ:
      case KEY_FBMAXZ: {
        int bound = k - KEY_FBMINX;
        pieces = Util_Split(",", value);
        r->forceBoxOp[bound] = pieces[0];
        if (pieces.size() > 1) r->forceBoxValue[bound] = Util_Str2Float(pieces[1]);
        r->forceBoxSet[bound] = true;
        break;
      }
      case KEY_ROT:
        readTriple(value, r->rot);
        r->rotSet = true;
        break;
      case KEY_ROTONCEY:
        r->rotOnceY = Util_Str2Float(value);
        r->rotOnceYSet = true;
        break;
      case KEY_L_AMB:
        readColour(value, r->ambient);
        r->ambientSet = true;
        break;
      case KEY_L_DIF:
        readColour(value, r->diffuse);
        r->diffuseSet = true;
        break;
      case KEY_L_SPE:
        readColour(value, r->specular);
        r->specularSet = true;
        break;
      case KEY_L_EMI:
        readColour(value, r->emission);
        r->emissionSet = true;
        break;
      case KEY_L_SHI:
        r->shininess = Util_Str2Float(value);
        r->shininessSet = true;
        break;
      case KEY_SOUND:
        pieces = Util_Split(",", value);
        r->soundFiles.push_back(piece(pieces, 0));
        r->soundNames.push_back(piece(pieces, 1));
        r->soundSet = true;
        break;
      case KEY_FX_REFLECTION:
        r->reflectionSet = true;
        // The 14th character separates the strength ("," in files the game writes).
        if (line.size() > 13) r->reflection = Util_Str2Float(line.substr(14));
        break;
    }
    *position = kKeys[k].repeatable ? k : k + 1;
    return k;
  }
  return -1;
}

void LevelLoader::loadGameObject(std::string modelPath) {
  const obj2load* found = nullptr;
  for (const obj2load& entry : definitionCache) {
    // The cache is searched by the MODEL= value that the definition file itself contained, not by
    // the path it was read from.
    if (entry.model == current.model) {
      found = &entry;
      break;
    }
  }
  if (!found) {
    scratch = defaultVal(scratch);
    std::vector<std::string> lines;
    std::string path = modelPath + ".ini";
    if (!TextFile::readLines(path, &lines)) {
      debug.text << classname << ": Couldn't open " << path;
      debug.ErrLog();
    }
    // The definition has its own position, so reading it does not disturb blockPosition, which
    // stands just after MODEL= in the map block.
    int32_t position = 0;
    for (const std::string& line : lines)
      if (applyKey(&scratch, line, &position, false) < 0 && !line.empty())
        ignoredLines.push_back(path + ": " + line);
    definitionCache.push_back(scratch);
    // The pointer is taken after the push_back, since growing the vector can move its entries.
    found = &definitionCache.back();
  }
  // The object's own identity stays; everything else comes from the definition.
  obj2load own = current;
  // This replaces the NAME= that the block gave before MODEL=, and kind as well, so the definition
  // decides which class loadSO builds. Saved maps rely on that, as mapText writes no TYPE= line.
  current = *found;
  current.type = own.type;
  current.uniqueName = own.uniqueName;
  current.model = own.model;
  for (int i = 0; i < 3; ++i) current.position[i] = own.position[i];
  current.isPlayer = own.isPlayer;
  current.textureTransparent = own.textureTransparent;
}

bool LevelLoader::isUnique(std::vector<std::string> list, std::string s) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == s) {
      // Despite the name, true means that s was found. loadTex and loadMD2 use foundIndex right
      // after the call, before another search can overwrite it.
      foundIndex = static_cast<int>(i);
      return true;
    }
  }
  foundIndex = -1;
  return false;
}

bool LevelLoader::isPlayer(obj2load* record) { return record->isPlayer; }

bool LevelLoader::load_map(std::string path, short listType) {
  // Reading the editor's lists must not change where save_map writes. A map's path is taken before
  // the file is opened, so it becomes the save target even if opening fails.
  if (path != kModelList && path != kTextureList) mapFile = path;
  std::vector<std::string> lines;
  if (!TextFile::readLines(path, &lines)) {
    debug.text << classname << ": Couldn't open " << path;
    debug.ErrLog();
    return false;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    readingAt = path + ":" + std::to_string(i + 1);
    loadLogic(lines[i], listType);
  }
  // Cleared so that a later direct call of loadLogic does not report an old place.
  readingAt.clear();
  return true;
}

void LevelLoader::loadLogic(std::string line, short listType) {
  lastKey = -1;
  if (!inBlock) {
    if (startsWith(line, kBlockOpen)) {
      inBlock = true;
      current = defaultVal(current);
    }
    return;
  }
  if (startsWith(line, kBlockClose)) {
    inBlock = false;
    if (listType == 0) levelObjects.push_back(current);
    if (listType == 1) textureList.push_back(current);
    if (listType == 2) modelList.push_back(current);
    blockPosition = 0;
    return;
  }
  int key = applyKey(&current, line, &blockPosition, true);
  lastKey = key;
  if (key < 0) {
    std::cout << "LoadLevel - LoadLogic: Unknown cmd" << std::endl;
    if (!readingAt.empty()) std::cout << "  " << readingAt << ": " << line << std::endl;
    ignoredLines.push_back(line);
    return;
  }
  if (key == KEY_MODEL) loadGameObject(current.model);
}
