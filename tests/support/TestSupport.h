// Shared test helpers: a scratch folder that becomes the working directory for
// the duration of a test (the game's paths are relative), and file helpers.
#pragma once

#include <string>

class ScratchDir {
 public:
  ScratchDir();   // creates a fresh folder under /tmp and enters it
  ~ScratchDir();  // returns to the previous folder and removes the scratch one
  const std::string& path() const { return dir; }

 private:
  std::string dir;
  std::string previous;
};

// While it lives, no file of this process can grow beyond `bytes` (as on a full disk):
// writes past the limit fail with EFBIG instead of raising SIGXFSZ. Works as root,
// where read-only folders do not stop a write.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long savedCurrent = 0;
};

// Points OpenAL Soft at its wave writer (before anything opens the device), so sources
// play without hardware and what is mixed lands in `wavPath`. `general` adds lines to the
// config's [general] section (channels, sample type, rate).
void useWaveOutput(const std::string& confPath, const std::string& wavPath,
                   const std::string& general = "");

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);
