// QuietOutput: while one lives, the game's readers print nothing. They report to
// standard output as they go ("LoadLevel - LoadLogic: Unknown cmd", "ERROR ..."); the
// checker tells the designer the same things itself, with the file and line.
#pragma once

#include <iostream>
#include <sstream>

class QuietOutput {
 public:
  QuietOutput();
  ~QuietOutput();
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;

 private:
  std::stringstream sink;
  std::streambuf* saved;
};
