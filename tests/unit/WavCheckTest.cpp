// Sound files are checked before the decoder sees them: every shipped sample passes,
// and each way a header can lie about the file is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/WavCheck.h"

namespace {
// Hands whole files, held in memory, to WavCheck::problem, where an empty answer means accepted
// and other text means refused. Shipped samples are read from disk; a file that cannot be opened
// reads as empty and so fails the test. The refused inputs start as the valid file built by wav,
// which each case then spoils at fixed byte offsets, so those offsets must change together with
// the layout in wav.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
std::string problem(const std::string& b) {
  return WavCheck::problem(reinterpret_cast<const unsigned char*>(b.data()), b.size());
}
// Overwrites four existing bytes, lowest first, as WAV stores numbers; the string must already
// reach at + 3.
void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}
void put16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v & 0xff);
  b[at + 1] = char(v >> 8);
}
// A valid mono 16-bit file of four samples.
std::string wav() {
  std::string b = "RIFF....WAVEfmt ";
  b += std::string(4 + 16, '\0');
  b += "data";
  b += std::string(4 + 8, '\0');
  // The RIFF size leaves out its own first 8 bytes: 52 - 8 = 44.
  put32(b, 4, uint32_t(b.size() - 8));
  put32(b, 16, 16);
  put16(b, 20, 1);
  put16(b, 22, 1);
  put32(b, 24, 22050);
  // Bytes per second: 22050 samples of 2 bytes.
  put32(b, 28, 44100);
  put16(b, 32, 2);
  put16(b, 34, 16);
  put32(b, 40, 8);
  return b;
}
}  // namespace

TEST(WavCheck, EveryShippedSampleIsAccepted) {
  int count = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ZT_GAME_DIR "/Data/Sounds"))
    if (e.path().extension() == ".wav") {
      EXPECT_EQ(problem(readAll(e.path().string())), "") << e.path();
      ++count;
    }
  // Keeps the loop from passing because it found hardly any samples.
  EXPECT_GT(count, 5);
  // Shows that the unspoiled file is accepted, so a refusal below comes from the spoiling.
  EXPECT_EQ(problem(wav()), "");
}

TEST(WavCheck, HeadersThatLieAreRefused) {
  // Data starts at byte 44 and holds 8 bytes, so a size of 9 is one too many. 0xFFFFFFF9 + 44
  // wraps to 37 in 32 bits, which would look as if it fitted.
  const struct {
    const char* what;
    void (*spoil)(std::string&);
  } cases[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"not RIFF", [](std::string& b) { b[0] = 'X'; }},
      {"RIFF size past the end", [](std::string& b) { put32(b, 4, 0xFFFFFFF0u); }},
      {"format chunk past the end", [](std::string& b) { put32(b, 16, 0xFFFFFFFFu); }},
      {"data chunk past the end", [](std::string& b) { put32(b, 40, 9); }},
      {"data size wraps", [](std::string& b) { put32(b, 40, 0xFFFFFFF9u); }},
      {"compressed", [](std::string& b) { put16(b, 20, 2); }},
      {"six channels", [](std::string& b) { put16(b, 22, 6); }},
      {"24 bits", [](std::string& b) { put16(b, 34, 24); }},
      {"block size wrong", [](std::string& b) { put16(b, 32, 7); }},
      {"no data", [](std::string& b) { b.resize(36); put32(b, 4, 28); }},
      {"truncated in the header", [](std::string& b) { b.resize(20); }},
  };
  for (const auto& c : cases) {
    std::string b = wav();
    c.spoil(b);
    EXPECT_NE(problem(b), "") << c.what;
  }
}
