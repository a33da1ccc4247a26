// TextFile: whole-line reading and write-then-rename saving (see header).
#include "TextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Debug.h"
#include "Util.h"

bool TextFile::readLines(const std::string& path, std::vector<std::string>* lines) {
  lines->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  struct stat st;
  // A directory opens as a stream on Linux but reads nothing: treat it as unreadable.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  if (text.empty()) return true;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines->push_back(text.substr(start));
      return true;
    }
    lines->push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool TextFile::isDataPath(const std::string& path) {
  if (path.compare(0, 5, "Data/") != 0) return false;
  for (const std::string& part : Util_Split("/", path))
    if (part == "..") return false;
  return true;
}

namespace {

bool fail(Debug* log, const std::string& what, const std::string& path) {
  if (log) {
    log->text << what << path;
    if (errno != 0) log->text << " (" << std::strerror(errno) << ")";
    log->ErrLog();
  }
  return false;
}

}  // namespace

bool TextFile::writeAtomic(const std::string& path, const std::string& text, Debug* log) {
  errno = 0;
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return fail(log, "Couldn't write ", path);
  }
  // A folder the content does not ship yet (a first map saved by the editor) is made.
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  errno = 0;
  std::string temp = path + ".tmp";
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) return fail(log, "Couldn't create ", temp);
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = (std::fflush(out) == 0) && ok;
  ok = (fsync(fileno(out)) == 0) && ok;
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) {
    int saved = errno;
    std::remove(temp.c_str());
    errno = saved;
    return fail(log, "Couldn't write ", temp);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    std::remove(temp.c_str());
    errno = saved;
    return fail(log, "Couldn't replace ", path);
  }
  return true;
}

bool TextFile::writeDataFile(const std::string& path, const std::string& text, Debug* log) {
  if (!isDataPath(path)) {
    errno = 0;
    return fail(log, "Refused to write outside Data/: ", path);
  }
  return writeAtomic(path, text, log);
}
