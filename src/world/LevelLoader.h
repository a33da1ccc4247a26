// LevelLoader: reads object definitions, level maps and the editor's texture and
// model lists into obj2load records, builds scene objects from records (sharing
// textures and models by path) and files them in the object lists that culling,
// collision, creatures, mission logic, the level loop and the editor read; writes
// the running level back as a map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Debug.h"
#include "world/obj2load.h"

// The keys of definitions and map blocks, in their one fixed order. ISPLAYER and
// POSITION= are accepted in map and list blocks only.
enum ObjectKey {
  KEY_NAME,
  KEY_TYPE,
  KEY_MODEL,
  KEY_TEXTURE,
  KEY_ISPLAYER,
  KEY_POSITION,
  KEY_SCALE,
  KEY_MROT,
  KEY_USEGL,
  KEY_ISWORLD,
  KEY_MAT,
  KEY_NOBFC,
  KEY_ANIM,
  KEY_LOOPANIM,
  KEY_NEXTANIM,
  KEY_LOOPNEXTANIM,
  KEY_FPS,
  KEY_PFORCE,
  KEY_PFSTRENGTH,
  KEY_PFGRAVRAD,
  KEY_PFDIR,
  KEY_FBMINX,
  KEY_FBMAXX,
  KEY_FBMINY,
  KEY_FBMAXY,
  KEY_FBMINZ,
  KEY_FBMAXZ,
  KEY_ROT,
  KEY_ROTONCEY,
  KEY_L_AMB,
  KEY_L_DIF,
  KEY_L_SPE,
  KEY_L_EMI,
  KEY_L_SHI,
  KEY_SOUND,
  KEY_FX_REFLECTION,
  KEY_COUNT
};

class Camera;
class Texture;
class MD2Loader;
class SceneObject;
class PushingSceneObject;

class LevelLoader {
 public:
  const char* classname = "LevelLoader";
  float version = 1.0f;
  Debug debug;

  obj2load current;                       // record of the block being read
  obj2load scratch;                       // record a definition file is read into
  std::vector<obj2load> definitionCache;  // one per definition file read, in reading order

  std::vector<std::string> textureNames;  // parallel to textures
  std::vector<Texture*> textures;
  std::vector<std::string> modelNames;  // parallel to models
  std::vector<MD2Loader*> models;
  int foundIndex = -1;  // index found by the last isUnique

  Texture* currentTexture = nullptr;
  MD2Loader* currentModel = nullptr;
  SceneObject* currentObject = nullptr;  // the last object built
  int32_t objectCount = 0;               // serial of the last object built
  Camera* camera = nullptr;

  // Object lists (the loader does not own the objects).
  std::vector<SceneObject*> players;  // entry 0 is the player
  // The object the map itself names as its player. The editor moves `players`
  // and `isPlayer` to whatever it selects, so the saved map asks this instead.
  SceneObject* mapPlayer = nullptr;
  std::vector<SceneObject*> sceneObjects;
  std::vector<PushingSceneObject*> pushingObjects;
  std::vector<PushingSceneObject*> worldPushingObjects;
  std::vector<PushingSceneObject*> otherPushingObjects;
  std::vector<SceneObject*> allObjects;  // building order
  std::vector<SceneObject*> transparentObjects;
  std::vector<SceneObject*> opaqueObjects;
  std::vector<SceneObject*> worldObjects;
  std::vector<SceneObject*> nonWorldObjects;
  // Filled and emptied by the level loop every frame.
  std::vector<SceneObject*> visibleOpaqueObjects;
  std::vector<SceneObject*> visibleTransparentObjects;
  std::vector<SceneObject*> fadedObjects;

  std::string readingAt;  // "file:line" of the line being read, for reports
  std::string mapFile;    // map read or written last; where save_map writes
  int32_t newMapNumber = 0;
  bool inBlock = false;
  int32_t blockPosition = 0;           // position in the key sequence inside a block
  std::vector<obj2load> levelObjects;  // list type 0: map blocks
  std::vector<obj2load> textureList;   // list type 1: Data/Textures/texlist.txt
  std::vector<obj2load> modelList;     // list type 2: Data/Models/md2list.txt
  // Non-empty lines of definitions and of map and list blocks that no key took
  // (content checks; free text between blocks is allowed and not listed).
  std::vector<std::string> ignoredLines;
  // The key the last line given to loadLogic was taken as, or -1 (START, END, a
  // line outside a block or one no key took).
  int lastKey = -1;

  LevelLoader();
  ~LevelLoader();
  LevelLoader(const LevelLoader&) = delete;
  LevelLoader& operator=(const LevelLoader&) = delete;

  // Resets counters and block state (not the lists or caches) and keeps the camera.
  void init(Camera* camera);
  // The record with the defaults applied; fields without a default keep their value.
  obj2load defaultVal(obj2load record);
  // Reads (or finds in the cache) the model's definition and copies it into current.
  void loadGameObject(std::string modelPath);
  // True when s equals an entry of list; foundIndex is that entry's index or -1.
  bool isUnique(std::vector<std::string> list, std::string s);
  // The record's texture, loaded once per path; marks the record if it is transparent.
  Texture* loadTex(obj2load* record);
  // The record's model, loaded and set up once per path.
  MD2Loader* loadMD2(obj2load* record);
  // Builds the object from the record with the current texture and model, names
  // it, numbers it and files it in the lists.
  SceneObject* loadSO(obj2load* record);
  // loadTex, loadMD2 and loadSO in this order; returns the object built.
  SceneObject* load(obj2load* record);
  // The record's isPlayer flag.
  bool isPlayer(obj2load* record);

  // Reads a map (list type 0), the texture list (1) or the model list (2); false
  // when the file cannot be opened.
  bool load_map(std::string path, short listType);
  // Interprets one line of a map or list file of the given list type.
  void loadLogic(std::string line, short listType);
  // Writes allObjects as a map to mapFile; false, with the old file kept, when
  // the write fails or the path lies outside Data/.
  bool save_map();

  // Tries line against the key sequence from *position on (with the map-only
  // keys when mapBlock), applies the first key the line begins with to record and
  // moves *position past it; returns that key's number in the sequence, or -1.
  int applyKey(obj2load* record, const std::string& line, int32_t* position, bool mapBlock);
  // The map text save_map writes for the objects of allObjects.
  std::string mapText();
  // The value map key `key` carries for object o after the key's text; false when
  // the writer leaves that key out for o.
  bool mapValue(SceneObject* o, int key, std::string* value) const;
  // One entry of the key sequence: the one place a key's spelling and its reading
  // rules live, for the definition and map readers, the map writer and zt-check.
  struct KeyRule {
    const char* text;  // the key as written, "=" included where it takes a value
    bool mapOnly;      // read in map and list blocks only, skipped in definitions
    bool repeatable;   // the position stays on it, so the key may come again
  };
  // The rule of key number `key` (an ObjectKey); a rule with text "" out of range.
  static const KeyRule& keyRule(int key);
  // The text of key number `key` of the sequence ("NAME=", "ISPLAYER", ...); "" out of range.
  static const char* keyName(int key);
  // The lines that open and close a block of a map or list file.
  static constexpr const char* kBlockOpen = "START";
  static constexpr const char* kBlockClose = "END";
};
