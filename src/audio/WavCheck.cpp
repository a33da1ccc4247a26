// WavCheck: walks every chunk of the file once; sizes are compared, never added past
// the end, so no header value can wrap the arithmetic.
#include "audio/WavCheck.h"

#include <cstdint>
#include <cstring>

namespace {
// Puts the bytes together lowest first, so host byte order and the alignment of p do not matter:
// 24 08 00 00 gives 0x824.
uint32_t u32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

std::string WavCheck::problem(const unsigned char* bytes, size_t size) {
  return problem(bytes, size, nullptr);
}

std::string WavCheck::problem(const unsigned char* bytes, size_t size, Shape* shape) {
  Shape found;
  if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 ||
      std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return "not a RIFF/WAVE file";
  if (u32(bytes + 4) > size - 8) return "RIFF size runs past the file";
  bool haveFormat = false;
  size_t at = 12;
  while (size - at >= 8) {
    const unsigned char* chunk = bytes + at;
    const size_t length = u32(chunk + 4);
    if (length > size - at - 8) return "a chunk runs past the file";
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return "format chunk too short";
      const uint16_t format = u16(chunk + 8), channels = u16(chunk + 10);
      const uint32_t rate = u32(chunk + 12);
      const uint16_t align = u16(chunk + 20), bits = u16(chunk + 22);
      if (format != 1) return "not PCM";
      if (channels < 1 || channels > 2) return "not mono or stereo";
      if (bits != 8 && bits != 16) return "not 8 or 16 bits";
      if (rate < 1000 || rate > 192000) return "sample rate out of range";
      if (align != channels * bits / 8) return "block size does not match";
      haveFormat = true;
      found.channels = channels;
      found.bits = bits;
      found.rate = static_cast<int>(rate);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return "data before the format";
      found.dataOffset = at + 8;
      found.dataSize = length;
      if (shape) *shape = found;
      return "";
    }
    at += 8 + length + (length & 1);
    if (at > size) break;
  }
  return haveFormat ? "no data chunk" : "no format chunk";
}
