// Shared test helpers (see header).
#include "TestSupport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  previous = fs::current_path().string();
  std::string tmpl = (fs::temp_directory_path() / "zt-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside tmpl itself, so it needs the string's own writable buffer.
  char* made = mkdtemp(tmpl.data());
  dir = made ? made : tmpl;
  fs::current_path(dir);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Step out of the folder before deleting it; the error_code overloads keep filesystem errors
  // from throwing out of a destructor.
  fs::current_path(previous, ec);
  fs::remove_all(dir, ec);
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  struct rlimit now;
  getrlimit(RLIMIT_FSIZE, &now);
  savedCurrent = now.rlim_cur;
  // Ignored before the limit drops, because the signal's default action ends the process.
  std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit changes; the hard one stays, so the destructor can raise it again without
  // privileges.
  now.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &now);
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit now;
  getrlimit(RLIMIT_FSIZE, &now);
  now.rlim_cur = savedCurrent;
  setrlimit(RLIMIT_FSIZE, &now);
}

void useWaveOutput(const std::string& confPath, const std::string& wavPath,
                   const std::string& general) {
  std::ofstream f(confPath);
  // A non-empty `general` must end in a newline, or [wave] would join its last line.
  f << "[general]\ndrivers=wave\n" << general << "[wave]\nfile=" << wavPath << "\n";
  f.close();
  setenv("ALSOFT_CONF", confPath.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A missing file and an empty one both give "".
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool fileExists(const std::string& path) { return fs::exists(path); }
