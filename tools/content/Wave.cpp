// WAV writing: the canonical 44-byte header and little-endian 16-bit samples.
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

// The frame count is rounded before multiplying by the channels, so frames stay whole: 0.25 s at
// 22050 Hz gives 5513.
Wave::Wave(int ch, float seconds, int r)
    : rate(r), channels(ch), data(size_t(std::lround(seconds * r)) * ch, 0.f) {}

// Frames outside the sample are dropped, so a generator may run past the end.
void Wave::add(int i, float v, int c) {
  if (i < 0 || i >= frames()) return;
  for (int k = 0; k < channels; k++)
    if (c < 0 || c == k) data[size_t(i) * channels + k] += v;
}

void Wave::normalize(float peak) {
  float m = 0;
  for (float v : data) m = std::max(m, std::fabs(v));
  // Silence is left alone, which avoids dividing by zero.
  if (m > 0)
    for (float& v : data) v *= peak / m;
}

bool Wave::write(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [f](uint32_t v) {
    unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [f](uint16_t v) {
    unsigned char b[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  uint32_t bytes = uint32_t(data.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate * channels * 2));
  u16(uint16_t(channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  // Clamping comes first, because a larger value would not fit 16 bits.
  for (float v : data) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767))));
  // The error flag must be read before fclose, which also reports a failed final flush.
  bool ok = !std::ferror(f);
  return std::fclose(f) == 0 && ok;
}
