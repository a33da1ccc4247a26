// DataPath: the resolved check compares path components, so "Data2/" never passes for
// "Data/" and a link anywhere on the way (a linked folder, a linked file) is followed.
#include "app/DataPath.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool DataPath::isWrittenInside(const std::string& path) {
  if (path.compare(0, 5, "Data/") != 0) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool DataPath::isInside(const std::string& path) {
  if (!isWrittenInside(path)) return false;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::current_path(ec) / "Data", ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(fs::current_path(ec) / path, ec);
  if (ec) return false;
  auto r = root.begin(), t = target.begin();
  for (; r != root.end(); ++r, ++t)
    if (t == target.end() || *r != *t) return false;
  return t != target.end();  // Data/ itself is not a file to write
}
