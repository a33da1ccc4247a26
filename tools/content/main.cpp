// zt-content: writes every generated asset of the game (models, textures, samples) into
// OUT/Data/..., the same bytes on every run. Usage: zt-content OUT
#include <FreeImage.h>

#include <cstdio>
#include <filesystem>

#include "Cast.h"
#include "Skins.h"
#include "Sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s GAME_FOLDER\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const std::string data = std::string(argv[1]) + "/Data";
  for (const char* d : {"Textures", "Sounds/insect", "Sounds/human", "Sounds/bird", "Sounds/fan",
                        "Sounds/lamp", "Sounds/status"})
    fs::create_directories(data + "/" + d);
  FreeImage_Initialise(FALSE);
  bool ok = true;
  for (auto& [path, model] : Cast::all()) {
    fs::create_directories(fs::path(data + "/" + path).parent_path());
    if (model.frames.size() > 200 || model.merged().verts.size() > 65535) {
      std::fprintf(stderr, "zt-content: %s is too large\n", path.c_str());
      ok = false;
    }
    if (!model.write(data + "/" + path)) {
      std::fprintf(stderr, "zt-content: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  if (!Skins::writeAll(data)) {
    std::fprintf(stderr, "zt-content: cannot write the textures\n");
    ok = false;
  }
  if (!Sounds::writeAll(data)) {
    std::fprintf(stderr, "zt-content: cannot write the sounds\n");
    ok = false;
  }
  FreeImage_DeInitialise();
  return ok ? 0 : 1;
}
