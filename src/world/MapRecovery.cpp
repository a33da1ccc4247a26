// MapRecovery: when and where the editor's recovery file is written, and whether
// one is left over from a run that ended before its map was saved.
#include "world/MapRecovery.h"

#include <filesystem>
#include <system_error>

#include "world/TextFile.h"

std::string MapRecovery::pathFor(const std::string& map) { return map + ".recover"; }

bool MapRecovery::newerThanMap(const std::string& map) {
  std::error_code ec;
  const std::string recovery = pathFor(map);
  if (map.empty() || !std::filesystem::is_regular_file(recovery, ec)) return false;
  const auto recovered = std::filesystem::last_write_time(recovery, ec);
  if (ec) return false;
  const auto mapTime = std::filesystem::last_write_time(map, ec);
  if (ec) return true;  // the map is gone: the recovery is all there is
  return recovered > mapTime;
}

bool MapRecovery::discard(const std::string& map) {
  std::error_code ec;
  std::filesystem::remove(pathFor(map), ec);
  return !std::filesystem::exists(pathFor(map), ec);
}

void MapRecovery::changed() { pending = true; }

void MapRecovery::saved(int nowMs) {
  pending = false;
  lastWriteMs = nowMs;
}

bool MapRecovery::due(int nowMs) const { return pending && nowMs - lastWriteMs >= intervalMs; }

bool MapRecovery::write(const std::string& map, const std::string& text, int nowMs, Debug* log) {
  lastWriteMs = nowMs;
  if (map.empty() || !TextFile::writeDataFile(pathFor(map), text, log)) return false;
  pending = false;
  return true;
}
