// WavCheck: the shape a sound file must have before its bytes reach the decoder. The
// game ships RIFF/WAVE files of 8- or 16-bit PCM, mono or stereo; anything else, or a
// chunk whose size runs past the file, is refused (the decoder trusts those sizes).
#pragma once

#include <cstddef>
#include <string>

class WavCheck {
 public:
  // Empty when the bytes are a playable PCM WAVE file, else the reason it is not.
  static std::string problem(const unsigned char* bytes, size_t size);
};
