// Fuzz target: any bytes as an MD2 model. A model is either refused or safe to measure
// frame by frame; nothing outside the buffer is read.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "render/MD2Loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::freshFolder();  // a refused model is reported in error.txt, written here
  // An exact-size copy, so the sanitizer sees a read one byte past the file.
  std::vector<unsigned char> exact(data, data + size);
  MD2Loader model;
  if (model.loadFromMemory(exact.data(), exact.size())) {
    model.calculate_boundingBox(true);
    for (int f = -1; f <= model.frameCount(); ++f) model.calcBBoxForFrame(f);
  }
  return 0;
}
