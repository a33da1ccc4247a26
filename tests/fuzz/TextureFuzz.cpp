// Fuzz target: any bytes as a texture file. It is decoded into a buffer of exactly
// width x height x 4 bytes, or refused.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::freshFolder();
  fuzz::write("t.jpg", data, size);
  Texture t;
  t.Init("t.jpg");
  if (t.Decode()) {
    if (t.width <= 0 || t.height <= 0 || t.width > 4096 || t.height > 4096 || !t.data) std::abort();
    volatile unsigned char last = t.data[size_t(t.width) * t.height * 4 - 1];
    (void)last;
  }
  t.FreeData();
  return 0;
}
