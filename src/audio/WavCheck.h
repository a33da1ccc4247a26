// WavCheck: the shape a sound file must have before its bytes reach the decoder. The
// game ships RIFF/WAVE files of 8- or 16-bit PCM, mono or stereo; anything else, or a
// chunk whose size runs past the file, is refused (the decoder trusts those sizes).
#pragma once

#include <cstddef>
#include <string>

class WavCheck {
 public:
  // What an accepted file holds: its format and where its samples lie in the bytes.
  struct Shape {
    int channels = 0;
    int bits = 0;
    int rate = 0;
    size_t dataOffset = 0;
    size_t dataSize = 0;
  };
  // Empty when the bytes are a playable PCM WAVE file, else the reason it is not.
  static std::string problem(const unsigned char* bytes, size_t size);
  // The same check; for an accepted file, shape (if given) describes it.
  static std::string problem(const unsigned char* bytes, size_t size, Shape* shape);
};
