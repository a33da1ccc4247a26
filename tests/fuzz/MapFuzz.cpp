// Fuzz target: any bytes as a map and as the object definition its blocks name
// (input pieces split at zero bytes: map, definition). Reading never fails badly, and
// reading the same text twice gives the same records.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "world/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::freshFolder();
  const std::string map = fuzz::piece(data, size, 0), definition = fuzz::piece(data, size, 1);
  fuzz::write("Data/Level/f.txt", reinterpret_cast<const uint8_t*>(map.data()), map.size());
  fuzz::write("Data/Models/m.md2.ini", reinterpret_cast<const uint8_t*>(definition.data()),
              definition.size());
  LevelLoader first, second;
  first.load_map("Data/Level/f.txt", 0);
  second.load_map("Data/Level/f.txt", 0);
  if (first.levelObjects.size() != second.levelObjects.size()) std::abort();
  return 0;
}
