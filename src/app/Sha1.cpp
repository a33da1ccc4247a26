// Sha1: a plain SHA-1 over a whole buffer (manifests hash files of a few megabytes at most).
#include "app/Sha1.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
// n must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined; the calls here
// use 1, 5 and 30.
uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// One 64-byte block into the running state.
void block(uint32_t h[5], const unsigned char* p) {
  uint32_t w[80];
  // The bytes are joined high byte first on every machine: 61 62 63 80 becomes 0x61626380.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 |
           uint32_t(p[4 * i + 3]);
  for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    uint32_t t = rotl(a, 5) + f + e + k + w[i];
    // The values move down from e to a, so each one is read before it is overwritten; t must be
    // computed before this.
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = t;
  }
  // Adding to the old state, not replacing it, chains each block to those before it.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}
}  // namespace

std::string Sha1::hex(const std::string& bytes) {
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string msg = bytes;
  const uint64_t bits = uint64_t(bytes.size()) * 8;
  // Padding is one 0x80 byte, zeros up to 56 modulo 64, then the 8-byte bit length. Three bytes
  // fill one block of 64; 56 bytes no longer fit, since 57 is padded to 120, and take two blocks.
  msg.push_back(char(0x80));
  while (msg.size() % 64 != 56) msg.push_back('\0');
  for (int i = 7; i >= 0; --i) msg.push_back(char((bits >> (8 * i)) & 0xff));
  for (size_t off = 0; off < msg.size(); off += 64)
    block(h, reinterpret_cast<const unsigned char*>(msg.data() + off));
  char out[41];
  // Each call writes 8 digits and a terminator that the next call overwrites; the last terminator
  // lands in out[40].
  for (int i = 0; i < 5; ++i) std::snprintf(out + 8 * i, 9, "%08x", h[i]);
  return std::string(out, 40);
}

std::string Sha1::hexOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream all;
  all << in.rdbuf();
  // Only the input stream is checked: inserting an empty file sets the fail bit on the output
  // stream, yet its digest is still valid.
  if (in.bad()) return "";
  return hex(all.str());
}
