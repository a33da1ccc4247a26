// zt-content: writes every generated asset of the game (models, textures, samples) into
// OUT/Data/..., the same bytes on every run. Usage: zt-content OUT
// With --icons DIR it writes the application icon instead (DIR/N.png for each size, DIR/icon.svg).
#include <FreeImage.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Cast.h"
#include "Icon.h"
#include "Skins.h"
#include "Sounds.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icons") {
    FreeImage_Initialise(FALSE);
    const bool written = Icon::writeAll(argv[2]);
    FreeImage_DeInitialise();
    if (!written) std::fprintf(stderr, "zt-content: cannot write the icons into %s\n", argv[2]);
    return written ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s GAME_FOLDER | --icons DIR\n", argv[0]);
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
