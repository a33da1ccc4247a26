// Shared by the fuzz targets: each input runs in a scratch folder (the game's paths are
// relative), made once per process and emptied between inputs.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {
// Enters a private scratch folder the first time and empties it on every call.
inline void freshFolder() {
  namespace fs = std::filesystem;
  static std::string dir;
  if (dir.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "zt-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
  }
  std::error_code ec;
  fs::current_path(dir);
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path(), ec);
}

inline void write(const std::string& path, const uint8_t* data, size_t size) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// The input split at zero bytes into at most `parts` pieces (the last takes the rest).
inline std::string piece(const uint8_t* data, size_t size, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    while (start < size && data[start] != 0) ++start;
    if (start >= size) return "";
    ++start;
  }
  size_t end = start;
  while (end < size && data[end] != 0) ++end;
  return std::string(reinterpret_cast<const char*>(data) + start, end - start);
}
}  // namespace fuzz
