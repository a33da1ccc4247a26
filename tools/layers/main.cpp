// zt-layers SRC: lists every include of the tree at SRC that breaks its layering and exits
// 1 if there is one, 0 if the layers hold; the test suite runs it on src/.
#include <filesystem>
#include <iostream>

#include "IncludeLayers.h"

int main(int argc, char** argv) {
  if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
    std::cerr << "usage: zt-layers SRC_FOLDER\n";
    return 2;
  }
  const auto findings = IncludeLayers::check(argv[1]);
  for (const auto& f : findings)
    std::cout << f.file << ":" << f.line << ": \"" << f.include << "\" " << f.why << "\n";
  std::cout << (findings.empty() ? "layers hold\n" : "layers broken\n");
  return findings.empty() ? 0 : 1;
}
