// MapCheck: reading, building and checking one map or list file (see header).
#include "MapCheck.h"

#include <algorithm>
#include <cmath>

#include "ContentCache.h"
#include "KeyOrder.h"
#include "QuietOutput.h"
#include "RoleRules.h"
#include "game/PushingSceneObject.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"

namespace {

// What a human notices of an insect taking off (see the creature logic): it hears a
// flying insect within 25 units and sees it within 30 units and 50 degrees of where
// it looks, which for an unturned human is world -z.
const float kHearingFlying = 25.0f;
const float kSightRange = 30.0f;
const float kHalfFieldOfView = 50.0f;
const float kPlugClearance = 4.0f;  // a few wing beats

bool startsWith(const std::string& s, const char* p) {
  return s.compare(0, std::char_traits<char>::length(p), p) == 0;
}

size_t listSize(const LevelLoader& l, short listType) {
  if (listType == 0) return l.levelObjects.size();
  if (listType == 1) return l.textureList.size();
  if (listType == 2) return l.modelList.size();
  return 0;
}

}  // namespace

MapCheck::MapCheck(ContentCache* c, CheckReport* r) : cache(c), report(r) {}

MapCheck::~MapCheck() {
  for (SceneObject* o : loader.allObjects) delete o;
}

void MapCheck::run(const std::string& file, short listType) {
  path = file;
  std::vector<std::string> lines;
  readable = cache->readText(path, &lines);
  if (!readable) return;
  loader.init(nullptr);
  readLines(lines, listType);
  if (listType == 2 || listType == 0)
    for (const Block& b : blocks)
      if (b.keyLine[KEY_MODEL] == 0)
        report->error(path, b.start, "no-model",
                      "a block without MODEL= names no model: it gets no definition and shows "
                      "nothing (or the model of the block before)");
  if (listType != 0) return;
  build();
  checkPlayer();
  checkStart();
  checkObjects();
}

void MapCheck::readLines(const std::vector<std::string>& lines, short listType) {
  const std::vector<std::string> keys = KeyOrder::objectKeys(true);
  Block block;
  std::string lastTaken;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int at = static_cast<int>(i + 1);
    const bool wasIn = loader.inBlock;
    const int32_t position = loader.blockPosition;
    const size_t ignored = loader.ignoredLines.size();
    const size_t records = listSize(loader, listType);
    {
      QuietOutput quiet;
      loader.loadLogic(line, listType);
    }
    if (!wasIn) {
      if (loader.inBlock) {
        block = Block();
        block.start = at;
        lastTaken.clear();
      } else if (!line.empty() &&
                 (KeyOrder::keyOf(line, keys) >= 0 || startsWith(line, LevelLoader::kBlockClose))) {
        report->warning(path, at, "outside-block",
                        "\"" + line +
                            "\" lies outside a block, where the reader skips every line (a "
                            "START missing, or an END too early?)");
      }
      continue;
    }
    if (!loader.inBlock) {
      if (listSize(loader, listType) > records) blocks.push_back(block);
      continue;
    }
    if (loader.ignoredLines.size() == ignored && loader.lastKey >= 0) {
      const int key = loader.lastKey;
      lastTaken = LevelLoader::keyName(key);
      if (block.keyLine[key] == 0) block.keyLine[key] = at;
      checkTakenLine(at, key);
      continue;
    }
    if (line.empty()) {
      report->warning(path, at, "empty-line",
                      "an empty line inside a block: the game answers it with \"Unknown cmd\"");
    } else if (startsWith(line, LevelLoader::kBlockOpen)) {
      report->error(path, at, "no-end",
                    "START inside the block opened at line " + std::to_string(block.start) +
                        ": that block has no END, so this line and its keys go to it");
    } else {
      KeyOrder::Reason why = KeyOrder::explain(line, keys, position, lastTaken);
      report->error(path, at, why.code, why.message);
    }
  }
  if (loader.inBlock)
    report->error(path, block.start, "no-end",
                  "the block opened here has no END: it is never built");
}

void MapCheck::checkTakenLine(int at, int key) {
  const obj2load& r = loader.current;
  switch (key) {
    case KEY_NAME:
    case KEY_TYPE:
      report->warning(path, at, "replaced-by-definition",
                      std::string(LevelLoader::keyName(key)) +
                          " in a map block comes before MODEL=, whose definition replaces it");
      break;
    case KEY_MODEL:
      cache->definition(r.model, path, at);
      break;
    case KEY_TEXTURE:
      cache->texture(r.texture, path, at);
      break;
    case KEY_SOUND:
      cache->sound(r.soundFiles.back(), true, path, at);
      break;
    default:
      break;
  }
}

void MapCheck::build() {
  for (obj2load& r : loader.levelObjects) {
    cache->prepare(&loader, r);
    QuietOutput quiet;
    loader.load(&r);
  }
}

SceneObject* MapCheck::object(int id) const {
  if (id < 1 || id > static_cast<int>(loader.allObjects.size())) return nullptr;
  return loader.allObjects[id - 1];
}

int MapCheck::lineOf(int id) const {
  return id >= 1 && id <= static_cast<int>(blocks.size()) ? blocks[id - 1].start : 0;
}

std::string MapCheck::modelOf(int id) const {
  return id >= 1 && id <= static_cast<int>(loader.levelObjects.size())
             ? loader.levelObjects[id - 1].model
             : std::string();
}

bool MapCheck::inside(PushingSceneObject* o, const float p[3]) {
  const float* box = o->getForceBox();
  for (int k = 0; k < 3; ++k)
    if (!(p[k] > box[3 + k] && p[k] < box[k])) return false;
  return true;
}

void MapCheck::checkPlayer() {
  std::vector<size_t> players;
  for (size_t i = 0; i < blocks.size(); ++i)
    if (loader.levelObjects[i].isPlayer) players.push_back(i);
  if (players.empty()) {
    report->error(path, 0, "player-count", "no ISPLAYER block: the level has no insect to play");
    return;
  }
  for (size_t n = 1; n < players.size(); ++n)
    report->error(path, blocks[players[n]].keyLine[KEY_ISPLAYER], "player-count",
                  "a second ISPLAYER block (the first is at line " +
                      std::to_string(blocks[players[0]].keyLine[KEY_ISPLAYER]) +
                      "): a map has exactly one player");
  playerBlock = static_cast<int>(players[0]);
  player = loader.allObjects[players[0]];
  const obj2load& r = loader.levelObjects[players[0]];
  const Block& b = blocks[players[0]];
  const int at = b.keyLine[KEY_ISPLAYER];
  if (r.kind != 1)
    report->error(path, at, "player-role",
                  "the player must be TYPE=SO: " + r.model +
                      " is a pushing object, which the creatures and forces treat as one of "
                      "their own");
  if (r.isWorld)
    report->error(path, at, "player-role",
                  "the player must not be ISWORLD: the insect would collide with itself");
  if (!r.soundSet)
    report->warning(path, at, "player-sound", "the player has no SOUND= line: it flies silently");
  if (b.keyLine[KEY_POSITION] == 0)
    report->warning(path, at, "player-position",
                    "ISPLAYER without POSITION=: the insect starts wherever the camera is");
}

void MapCheck::checkStart() {
  if (!player) return;
  const int at = blocks[playerBlock].keyLine[KEY_POSITION]
                     ? blocks[playerBlock].keyLine[KEY_POSITION]
                     : blocks[playerBlock].keyLine[KEY_ISPLAYER];
  const D3Vector start = player->getPosition();
  const float p[3] = {start.x, start.y, start.z};
  for (size_t i = 0; i < loader.allObjects.size(); ++i) {
    SceneObject* o = loader.allObjects[i];
    if (!o->isPushingSceneObject() || o->isWorld) continue;
    if (o->creatureKind != 0) continue;
    PushingSceneObject* h = static_cast<PushingSceneObject*>(o);
    const int id = static_cast<int>(i + 1);
    const std::string who = "human " + std::to_string(id) + " (" + modelOf(id) + ")";
    if (inside(h, p))
      report->error(path, at, "start-in-box",
                    "the player starts inside the force box of " + who +
                        ": touching a moving human is fatal");
    const D3Vector d = start - h->getPosition();
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float offAxis = std::atan2(std::fabs(d.x), -d.z) * 57.29578f;
    if (dist <= kHearingFlying)
      report->warning(path, at, "start-alarm",
                      who + " hears the insect take off (" + std::to_string(int(dist)) +
                          " units away, hearing reaches 25)");
    else if (dist < kSightRange && offAxis <= kHalfFieldOfView)
      report->warning(path, at, "start-alarm",
                      who + " sees the start (" + std::to_string(int(dist)) +
                          " units ahead of it, sight reaches 30)");
  }
  for (size_t i = 0; i < loader.allObjects.size(); ++i) {
    SceneObject* o = loader.allObjects[i];
    if (!o->isPushingSceneObject() || o->creatureKind != 3) continue;
    const float* box = static_cast<PushingSceneObject*>(o)->getForceBox();
    float gap = 0;
    for (int k = 0; k < 3; ++k) gap = std::max({gap, box[3 + k] - p[k], p[k] - box[k]});
    if (gap < kPlugClearance)
      report->warning(path, at, "start-by-plug",
                      "the player starts " + std::to_string(gap).substr(0, 4) +
                          " units from the box of plug " + std::to_string(i + 1) +
                          ": it is sick within a wing beat");
  }
}

void MapCheck::checkObjects() {
  for (size_t i = 0; i < loader.allObjects.size(); ++i) {
    SceneObject* o = loader.allObjects[i];
    const obj2load& r = loader.levelObjects[i];
    const Block& b = blocks[i];
    const int id = static_cast<int>(i + 1);
    const obj2load* def = cache->definition(r.model);
    if (b.keyLine[KEY_ISWORLD] && def && !def->isWorld)
      RoleRules::checkRole(r, o->model, report, path, b.keyLine[KEY_ISWORLD]);
    if (o->creatureKind == 0 && b.keyLine[KEY_ROTONCEY] && r.rotOnceY != 0.0f)
      report->warning(path, b.keyLine[KEY_ROTONCEY], "human-turned",
                      "ROTONCEY= turns only the picture of a human: it still looks along -z");
    if (!o->isPushingSceneObject() || r.forceTypeSet || o->creatureKind == 1) continue;
    if (!o->model || o->model->bboxes.empty() || o->model->frameCount() == 0) continue;
    // On foot the insect is at the height of what it walks on when boxes are tested,
    // so a box that starts at the floor or at its object's base must reach below it.
    const float low = static_cast<PushingSceneObject*>(o)->getForceBox()[4];
    const float base = o->getPosition().y + o->model->bboxes[0].minY * o->scale;
    const bool atBase = std::fabs(low - base) < 0.2f;
    if ((atBase || low < 0.5f) && !(low < (atBase ? base - 0.2f : -0.1f)))
      report->warning(path, b.start, "box-above-floor",
                      "the force box of object " + std::to_string(id) + " (" + r.model +
                          ") starts at its base or the floor: on foot the insect never gets "
                          "inside (reach below with FBMINY=)");
  }
}
