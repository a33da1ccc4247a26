// Fuzz target: any bytes as a sound file, through the game's check and then the decoder
// it hands accepted files to (ALUT; OpenAL's null output stands in for a device). The
// check must refuse every file the decoder would read past.
#include <AL/alut.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/WavCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    return alutInit(nullptr, nullptr) == AL_TRUE;
  }();
  if (!ready) std::abort();  // without a context ALUT decodes nothing: fuzzing would be empty
  // An exact-size copy, so the sanitizer sees a read one byte past the file.
  std::vector<unsigned char> exact(data, data + size);
  if (!WavCheck::problem(exact.data(), exact.size()).empty()) return 0;
  ALenum format;
  ALsizei bytes = 0;
  ALfloat frequency = 0;
  void* pcm = alutLoadMemoryFromFileImage(exact.data(), ALsizei(exact.size()), &format, &bytes,
                                          &frequency);
  if (pcm) {
    volatile unsigned char last = bytes > 0 ? static_cast<unsigned char*>(pcm)[bytes - 1] : 0;
    (void)last;
    std::free(pcm);
  }
  alutGetError();
  return 0;
}
