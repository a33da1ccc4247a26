// Debug: owner logs and the numbered error log.
#include "app/Debug.h"

#include <cstdio>
#include <ctime>
#include <iostream>

int Debug::errcount = 1;
std::string Debug::errorFile = "error.txt";

namespace {
const std::string kRule(43, '#');
}  // namespace

void Debug::Init(std::string fn, const char* n, float v, bool clear) {
  fileName = std::move(fn);
  name = n ? n : "";
  version = v;
  if (clear) Clear();
  std::time_t now = std::time(nullptr);
  text << "\n" << kRule << "\n";
  text << "#   " << name << "(v" << version << ")\n";
  // asctime ends its text with a line feed of its own, so none is added here.
  text << "#   " << std::asctime(std::localtime(&now));
  text << kRule << "\n";
  Log(false);
}

void Debug::Clear() {
  file.open(fileName, std::ios::out | std::ios::trunc);
  file.close();
  file.clear();
}

void Debug::Log(std::string message, bool toConsole) {
  file.open(fileName, std::ios::out | std::ios::app);
  if (file.is_open()) {
    file << message << "\n";
    file.flush();
    file.close();
  }
  // A failed open leaves the stream's fail bit set; it is reset because the same stream serves the
  // next message.
  file.clear();
  if (toConsole) std::cout << fileName << ": " << message << "\n";
}

void Debug::Log(bool toConsole) { Log(takeComposed(), toConsole); }

std::string Debug::takeComposed() {
  std::string composed = text.str();
  text.str("");
  // str("") empties the text but keeps the state flags, so they are reset separately.
  text.clear();
  return composed;
}

void Debug::ErrLog() {
  std::string composed = takeComposed();
  std::ofstream err;
  if (!errorFile.empty()) err.open(errorFile, std::ios::out | std::ios::app);
  if (err.is_open()) err << "ERROR" << errcount << "(" << name << "): " << composed << "\n";
  std::cout << "ERROR (" << name << "): " << composed << "\n";
  ++errcount;
}

void Debug::ErrClear() {
  if (!errorFile.empty()) std::remove(errorFile.c_str());
}
