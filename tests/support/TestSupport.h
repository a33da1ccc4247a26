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

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);
