// ContentCache: reading each referenced file once with the game's readers (see header).
#include "ContentCache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "KeyOrder.h"
#include "QuietOutput.h"
#include "RoleRules.h"
#include "audio/WavCheck.h"
#include "game/PushingSceneObject.h"
#include "render/MD2Loader.h"
#include "render/Texture.h"
#include "world/TextFile.h"

namespace fs = std::filesystem;

namespace {

const int kMaxFrames = 200;  // what a collision frame map holds

bool readBytes(const std::string& path, std::string* bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool threeDigits(const std::string& name) {
  if (name.size() < 4) return false;
  for (size_t i = name.size() - 3; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

ContentCache::ContentCache(CheckReport* r) : report(r) {}

ContentCache::~ContentCache() = default;

bool ContentCache::readText(const std::string& path, std::vector<std::string>* lines,
                            const std::string& namedIn, int namedAt) {
  std::string bytes;
  if (!readBytes(path, &bytes)) {
    report->error(namedIn.empty() ? path : namedIn, namedIn.empty() ? 0 : namedAt, "missing-file",
                  path + " does not exist or cannot be read");
    lines->clear();
    return false;
  }
  size_t first = bytes.find('\r');
  if (first != std::string::npos) {
    int line = 1, count = 0;
    for (size_t i = 0; i < first; ++i) line += bytes[i] == '\n';
    for (char c : bytes) count += c == '\r';
    report->warning(path, line, "carriage-return",
                    std::to_string(count) +
                        " carriage return(s) from here on: save the file with line feeds only");
  }
  return TextFile::readLines(path, lines);
}

MD2Loader* ContentCache::model(const std::string& path, const std::string& namedIn, int namedAt) {
  auto found = models.find(path);
  if (found != models.end()) return found->second.get();
  MD2Loader* m = new MD2Loader();
  models[path].reset(m);
  m->name = path;
  std::string bytes;
  if (path.empty()) return m;  // a block without MODEL=, reported where it stands
  if (!readBytes(path, &bytes)) {
    report->error(namedIn.empty() ? path : namedIn, namedIn.empty() ? 0 : namedAt, "missing-file",
                  "model " + path + " does not exist");
    m->calculate_boundingBox(false);
    return m;
  }
  bool loaded;
  {
    QuietOutput quiet;
    loaded = m->loadFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }
  m->calculate_boundingBox(false);
  if (!loaded) {
    report->error(path, 0, "model-refused", "the game refuses this model: " + m->refusal);
    return m;
  }
  if (m->frameCount() > kMaxFrames)
    report->error(path, 0, "model-frames",
                  std::to_string(m->frameCount()) + " frames: a model has at most " +
                      std::to_string(kMaxFrames) + " (collision leaves out the rest)");
  for (const std::string& frame : m->frameNames)
    if (!threeDigits(frame)) {
      report->warning(path, 0, "frame-name",
                      "frame \"" + frame +
                          "\" does not end in a three-digit number: its set is named after all "
                          "but its last three characters");
      break;
    }
  std::set<std::string> seen;
  for (const Animation* a : m->animations)
    if (!seen.insert(a->name).second)
      report->warning(path, 0, "set-split",
                      "the frames of set \"" + a->name +
                          "\" are not all together: the game counts two sets of that name");
  return m;
}

Texture* ContentCache::texture(const std::string& path, const std::string& namedIn, int namedAt) {
  auto found = textures.find(path);
  if (found != textures.end()) return found->second.get();
  Texture* t = new Texture();
  textures[path].reset(t);
  t->Init(path.c_str());
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    report->error(namedIn.empty() ? path : namedIn, namedIn.empty() ? 0 : namedAt, "missing-file",
                  "texture " + path + " does not exist");
    return t;
  }
  bool decoded;
  {
    QuietOutput quiet;
    decoded = t->Decode();
  }
  t->FreeData();
  if (!decoded)
    report->error(namedIn.empty() ? path : namedIn, namedIn.empty() ? 0 : namedAt,
                  "texture-refused", "texture " + path + " is no JPEG or PNG the game can decode");
  return t;
}

void ContentCache::sound(const std::string& path, bool positional, const std::string& namedIn,
                         int namedAt) {
  if (sounds.count(path)) return;
  sounds[path] = true;
  std::string bytes;
  if (!readBytes(path, &bytes)) {
    report->error(namedIn, namedAt, "missing-file", "sound " + path + " does not exist");
    return;
  }
  WavCheck::Shape shape;
  std::string why =
      WavCheck::problem(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &shape);
  if (!why.empty()) {
    report->error(namedIn, namedAt, "sound-refused", "the game refuses sound " + path + ": " + why);
    return;
  }
  if (shape.bits != 16)
    report->warning(namedIn, namedAt, "sound-format", "sound " + path + " is not 16-bit PCM");
  if (positional && shape.channels != 1)
    report->warning(
        namedIn, namedAt, "sound-stereo",
        "sound " + path + " is stereo: OpenAL cannot place it, so it sounds the same everywhere");
}

const obj2load* ContentCache::definition(const std::string& modelPath, const std::string& namedIn,
                                         int namedAt) {
  auto found = definitions.find(modelPath);
  if (found != definitions.end()) return found->second.get();
  std::unique_ptr<obj2load>& slot = definitions[modelPath];
  const std::string ini = modelPath + ".ini";
  std::error_code ec;
  if (!fs::is_regular_file(ini, ec)) {
    report->error(namedIn.empty() ? ini : namedIn, namedIn.empty() ? 0 : namedAt,
                  "missing-definition",
                  "no definition " + ini + ": the object gets the defaults of a plain grey object");
    model(modelPath, namedIn, namedAt);
    return nullptr;
  }
  MD2Loader* m = model(modelPath, namedIn, namedAt);
  std::vector<std::string> lines;
  readText(ini, &lines);
  slot.reset(new obj2load(reader.defaultVal(obj2load())));
  checkDefinition(ini, modelPath, m, lines, slot.get());
  return slot.get();
}

void ContentCache::checkDefinition(const std::string& ini, const std::string& modelPath,
                                   MD2Loader* m, const std::vector<std::string>& lines,
                                   obj2load* record) {
  const int sets = static_cast<int>(m->animations.size());
  int32_t position = 0;
  std::string lastTaken;
  int modelLine = 0, nameLine = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int at = static_cast<int>(i + 1);
    int key;
    {
      QuietOutput quiet;
      key = reader.applyKey(record, line, &position, false);
    }
    if (key < 0) {
      if (line.empty()) continue;  // what the final line feed leaves
      KeyOrder::Reason why = KeyOrder::explainDefinitionLine(line, position, lastTaken);
      report->error(ini, at, why.code, why.message);
      continue;
    }
    lastTaken = LevelLoader::keyName(key);
    if (key == KEY_NAME) nameLine = at;
    if (key == KEY_MODEL) {
      modelLine = at;
      if (record->model != modelPath)
        report->warning(ini, at, "definition-model",
                        "MODEL= names " + record->model + ", not " + modelPath +
                            ": the game finds a definition by this line, so it reads the file "
                            "again for every object");
    }
    if (key == KEY_TEXTURE) texture(record->texture, ini, at);
    int set = key == KEY_ANIM       ? record->anim
              : key == KEY_NEXTANIM ? record->nextAnim
              : key == KEY_FPS      ? record->fpsAnimation.back()
                                    : -1;
    if (set >= sets && m->frameCount() > 0)
      report->error(ini, at, "no-such-set",
                    lastTaken + " names animation " + std::to_string(set) + ", but " + modelPath +
                        " has " + std::to_string(sets) + " (numbered from 0)");
    if (key == KEY_SOUND) sound(record->soundFiles.back(), true, ini, at);
  }
  if (modelLine == 0)
    report->warning(ini, 0, "definition-model",
                    "no MODEL= line: the game finds a definition by it, so it reads the file "
                    "again for every object");
  RoleRules::checkDefinition(*record, m, this, report, ini, nameLine);
}

void ContentCache::prepare(LevelLoader* loader, const obj2load& record) {
  if (!loader->isUnique(loader->modelNames, record.model)) {
    loader->modelNames.push_back(record.model);
    loader->models.push_back(model(record.model));
  }
  if (!loader->isUnique(loader->textureNames, record.texture)) {
    loader->textureNames.push_back(record.texture);
    loader->textures.push_back(texture(record.texture));
  }
}

void ContentCache::forceBoxAtOrigin(const obj2load& record, float box[6]) {
  LevelLoader bench;
  obj2load r = record;
  for (float& p : r.position) p = 0.0f;
  r.kind = 2;
  prepare(&bench, r);
  SceneObject* o;
  {
    QuietOutput quiet;
    o = bench.load(&r);
  }
  PushingSceneObject* p = static_cast<PushingSceneObject*>(o);
  for (int i = 0; i < 6; ++i) box[i] = p->forceBox[i];
  delete o;
}
