// Wave: a synthesized sample (one or two channels, floats in [-1, 1]) written as a
// 16-bit PCM WAV file.
#pragma once

#include <string>
#include <vector>

class Wave {
 public:
  int rate = 22050;
  int channels = 1;
  std::vector<float> data;  // interleaved

  // Silence of the given length.
  Wave(int channels, float seconds, int rate = 22050);
  // Number of sample frames.
  int frames() const { return int(data.size()) / channels; }
  // Adds v to channel c of frame i (both channels when c < 0).
  void add(int i, float v, int c = -1);
  // Scales so the loudest sample reaches `peak`.
  void normalize(float peak);
  // Writes a RIFF/WAVE file with 16-bit samples; false on failure.
  bool write(const std::string& path) const;
};
