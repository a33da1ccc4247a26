// ContentCache: the files content refers to (definitions, models, textures, sounds),
// each read once through the game's own readers and checked once, however many maps
// name it. Models and textures are decoded without a graphics context and handed to
// a LevelLoader's caches, so building objects never reaches OpenGL.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CheckReport.h"
#include "world/LevelLoader.h"

class MD2Loader;
class Texture;

class ContentCache {
 public:
  explicit ContentCache(CheckReport* report);
  ~ContentCache();
  ContentCache(const ContentCache&) = delete;
  ContentCache& operator=(const ContentCache&) = delete;

  // The lines of a text file as the game reads them, after checking its line ends;
  // false (and an error at the naming line) when it cannot be read.
  bool readText(const std::string& path, std::vector<std::string>* lines,
                const std::string& namedIn = "", int namedAt = 0);
  // The model, read and checked the first time (never null: a refused model is empty).
  MD2Loader* model(const std::string& path, const std::string& namedIn = "", int namedAt = 0);
  // The texture, decoded and checked the first time (never null).
  Texture* texture(const std::string& path, const std::string& namedIn = "", int namedAt = 0);
  // Checks a sound file named at a line; positional sounds must be mono.
  void sound(const std::string& path, bool positional, const std::string& namedIn, int namedAt);
  // The record the model's definition gives, read and checked the first time; null
  // when the model has no definition file.
  const obj2load* definition(const std::string& modelPath, const std::string& namedIn = "",
                             int namedAt = 0);
  // Puts the record's model and texture into the loader's caches, so that
  // LevelLoader::load finds them there and decodes nothing itself.
  void prepare(LevelLoader* loader, const obj2load& record);
  // The force box (max x, y, z, min x, y, z) the game gives an object built from
  // the record at the origin.
  void forceBoxAtOrigin(const obj2load& record, float box[6]);

 private:
  CheckReport* report;
  std::map<std::string, std::unique_ptr<MD2Loader>> models;
  std::map<std::string, std::unique_ptr<Texture>> textures;
  std::map<std::string, std::unique_ptr<obj2load>> definitions;  // null: no file
  std::map<std::string, bool> sounds;
  LevelLoader reader;  // reads definitions with the game's key sequence

  void checkDefinition(const std::string& iniPath, const std::string& modelPath, MD2Loader* model,
                       const std::vector<std::string>& lines, obj2load* record);
};
