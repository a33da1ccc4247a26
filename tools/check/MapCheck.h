// MapCheck: one map (or the editor's texture or model list) read line by line with
// the game's LevelLoader, every skipped line explained, every named file checked,
// the objects built as the level would build them (without graphics) and the
// player's start and the roles of the objects checked against the rules of play.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "CheckReport.h"
#include "world/LevelLoader.h"

class ContentCache;
class PushingSceneObject;
class SceneObject;

class MapCheck {
 public:
  // Where each block of the file stands: its START line and the first line of
  // each key it holds (0 where it has none).
  struct Block {
    int start = 0;
    std::array<int, KEY_COUNT> keyLine{};
  };

  MapCheck(ContentCache* cache, CheckReport* report);
  ~MapCheck();
  MapCheck(const MapCheck&) = delete;
  MapCheck& operator=(const MapCheck&) = delete;

  // Checks the file: list type 0 a map, 1 the texture list, 2 the model list.
  void run(const std::string& path, short listType);

  std::string path;
  bool readable = false;
  LevelLoader loader;             // the records and, for a map, the objects built
  std::vector<Block> blocks;      // one per record, in file order
  SceneObject* player = nullptr;  // the first ISPLAYER object, if any
  int playerBlock = -1;

  // The object with this id (1-based, as mission goals count), or null.
  SceneObject* object(int id) const;
  // The line a finding about object `id` is reported at (its START line).
  int lineOf(int id) const;
  // The model path of object `id`, for messages.
  std::string modelOf(int id) const;
  // True when p lies strictly inside the object's world force box.
  static bool inside(PushingSceneObject* object, const float p[3]);

 private:
  ContentCache* cache;
  CheckReport* report;

  void readLines(const std::vector<std::string>& lines, short listType);
  void checkTakenLine(int at, int key);
  void build();
  void checkPlayer();
  void checkStart();
  void checkObjects();
};
