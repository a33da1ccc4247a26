// FolderSync: copies are written to a temporary name beside the target and renamed into
// place, so an interrupted start never leaves half a file in the player's folder.
#include "app/FolderSync.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "app/Sha1.h"

namespace fs = std::filesystem;

namespace {
// The manifest's entries: relative path -> hash recorded at the last copy.
std::map<std::string, std::string> readManifest(const fs::path& file) {
  std::map<std::string, std::string> entries;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The split is at the first space, so a path may contain spaces itself: "ab12 maps/my
    // room.txt" gives hash ab12 and path maps/my room.txt. A line without a space, or with nothing
    // after it, is skipped.
    const size_t sp = line.find(' ');
    if (sp == std::string::npos || sp + 1 >= line.size()) continue;
    entries[line.substr(sp + 1)] = line.substr(0, sp);
  }
  return entries;
}

// Writes bytes to target through a temporary file and a rename.
bool writeAtomically(const fs::path& target, const std::string& bytes) {
  // The temporary file sits in the target's own folder because a rename cannot move a file across
  // file systems.
  fs::path tmp = target;
  tmp += ".sync-tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a write that fails late, on a full disk for example, is
    // noticed before the rename replaces the target.
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, target, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

bool readAll(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}
}  // namespace

FolderSync::Report FolderSync::sync(const std::string& src, const std::string& dst) {
  Report report;
  std::error_code ec;
  fs::create_directories(dst, ec);
  if (!fs::is_directory(dst)) {
    report.ok = false;
    report.errors.push_back("cannot create " + dst);
    return report;
  }
  const fs::path manifest = fs::path(dst) / kManifest;
  const auto recorded = readManifest(manifest);

  std::vector<std::string> files;
  // The error_code forms end the loop on a failed step instead of throwing, so ec must be checked
  // after it: a partial list would otherwise pass for a complete one.
  for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string rel = fs::relative(it->path(), src).generic_string();
    // A manifest lying in src is left out, because the file of that name in dst is this function's
    // own record.
    if (rel != kManifest) files.push_back(rel);
  }
  if (ec) {
    report.ok = false;
    report.errors.push_back("cannot read " + src);
    return report;
  }
  // Directory order is unspecified; sorting gives the manifest and the report a stable order.
  std::sort(files.begin(), files.end());

  std::string text;
  for (const std::string& rel : files) {
    const fs::path from = fs::path(src) / rel, to = fs::path(dst) / rel;
    std::string bytes;
    if (!readAll(from, bytes)) {
      report.ok = false;
      report.errors.push_back("cannot read " + from.string());
      continue;
    }
    const std::string srcHash = Sha1::hex(bytes);
    std::string keepHash = srcHash;
    bool copy = true;
    if (fs::exists(to)) {
      const std::string dstHash = Sha1::hexOfFile(to.string());
      const auto entry = recorded.find(rel);
      if (dstHash == srcHash) {
        // With A recorded, C shipped and A still at the destination, the file is untouched since
        // the last copy and is replaced by C. With B at the destination it falls into the next
        // branch and stays.
        copy = false;
      } else if (entry != recorded.end() && dstHash != entry->second) {
        // Changed here since it was copied: the game wrote it, so it stays.
        copy = false;
        // The old hash A is recorded again, not B or C. Recording B would make the file look
        // untouched at the next start, and it would be overwritten.
        keepHash = entry->second;
        report.kept.push_back(rel);
      }
    }
    if (copy) {
      fs::create_directories(to.parent_path(), ec);
      if (!writeAtomically(to, bytes)) {
        report.ok = false;
        report.errors.push_back("cannot write " + to.string());
        continue;
      }
      report.copied.push_back(rel);
    }
    text += keepHash + " " + rel + "\n";
  }
  // The manifest is written after the copies. If a run stops before this, the files already copied
  // match their source next time and are recorded without another copy.
  if (!writeAtomically(manifest, text)) {
    report.ok = false;
    report.errors.push_back("cannot write " + manifest.string());
  }
  return report;
}
