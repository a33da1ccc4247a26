// TextFile: whole-line reading and write-then-rename saving (see header).
#include "world/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/DataPath.h"
#include "app/Debug.h"
#include "app/Util.h"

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
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    // A carriage return before the line feed (a file saved on another system) ends
    // the line too; left in, it would become part of a name or a number.
    size_t len = end - start;
    if (len > 0 && text[end - 1] == '\r') --len;
    lines->push_back(text.substr(start, len));
    if (last) return true;
    start = end + 1;
  }
}

bool TextFile::isDataPath(const std::string& path) { return DataPath::isInside(path); }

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

std::string TextFile::stage(const std::string& path, const std::string& text, Debug* log) {
  errno = 0;
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    fail(log, "Couldn't write ", path);
    return "";
  }
  // A folder the content does not ship yet (a first map saved by the editor) is made.
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // The temporary file gets a fresh name and is created, never opened: a file or a
  // link planted at a predictable name is neither overwritten nor followed.
  static unsigned counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    errno = 0;
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    fail(log, "Couldn't create ", temp);
    return "";
  }
  FILE* out = fdopen(fd, "wb");
  if (!out) {
    close(fd);
    std::remove(temp.c_str());
    fail(log, "Couldn't create ", temp);
    return "";
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = (std::fflush(out) == 0) && ok;
  ok = (fsync(fileno(out)) == 0) && ok;
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) {
    int saved = errno;
    std::remove(temp.c_str());
    errno = saved;
    fail(log, "Couldn't write ", temp);
    return "";
  }
  return temp;
}

bool TextFile::commit(const std::string& temp, const std::string& path, Debug* log) {
  // rename replaces a link at path itself; it never writes through it.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    std::remove(temp.c_str());
    errno = saved;
    return fail(log, "Couldn't replace ", path);
  }
  return true;
}

bool TextFile::writeAtomic(const std::string& path, const std::string& text, Debug* log) {
  const std::string temp = stage(path, text, log);
  return !temp.empty() && commit(temp, path, log);
}

bool TextFile::writeDataFile(const std::string& path, const std::string& text, Debug* log) {
  if (!isDataPath(path)) {
    errno = 0;
    return fail(log, "Refused to write outside Data/: ", path);
  }
  return writeAtomic(path, text, log);
}
