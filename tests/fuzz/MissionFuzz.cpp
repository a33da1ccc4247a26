// Fuzz target: any bytes as a mission list and two mission files (pieces split at zero
// bytes). Reading never fails badly, and writing the list back loses no entry it read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "world/Mission.h"
#include "world/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::freshFolder();
  const std::string parts[3] = {fuzz::piece(data, size, 0), fuzz::piece(data, size, 1),
                                fuzz::piece(data, size, 2)};
  const char* paths[3] = {"Data/Mission/mislist.txt", "Data/Mission/a.txt", "Data/Mission/b.txt"};
  for (int i = 0; i < 3; ++i)
    fuzz::write(paths[i], reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size());
  Mission m;
  m.load_mis();
  if (!m.save_mislist()) return 0;  // a list naming paths outside Data/ may be refused
  std::vector<std::string> written;
  TextFile::readLines(paths[0], &written);
  for (const std::string& entry : m.listEntries)
    if (!entry.empty() && std::find(written.begin(), written.end(), entry) == written.end())
      std::abort();  // an entry read from the list was dropped
  for (mis& r : m.missions) m.save_mis(r.file, &r);
  return 0;
}
