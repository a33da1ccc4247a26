// Sha1: the SHA-1 digest as lower-case hex, the same text `cmake -E sha1sum` and the
// build's content manifest use, so the game and the build agree on what changed.
#pragma once

#include <string>

class Sha1 {
 public:
  // Digest of a byte string.
  static std::string hex(const std::string& bytes);
  // Digest of a file's bytes; empty when the file cannot be read.
  static std::string hexOfFile(const std::string& path);
};
