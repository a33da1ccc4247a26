// IncludeLayers: the layers of src/ from the bottom up, the few upward includes the
// design needs, and a reader that holds every include of a source tree against them.
// It knows no graphics and no game code, so it runs on any tree, planted ones too.
#pragma once

#include <string>
#include <vector>

class IncludeLayers {
 public:
  // One include that breaks the rules: where it is, what it names and why it is wrong.
  struct Finding {
    std::string file;  // below the tree's root, "math/ViewFrustum.cpp"
    int line = 0;
    std::string include;  // as written between the quotes
    std::string why;
  };

  // Every quoted include of the .cpp and .h files under root (a src/ folder) that does not
  // name its folder, names no header of the tree, reaches into the collision kit's private
  // headers from outside, comes from or goes to a file of no layer, or reads a higher layer
  // without an entry on the allow-list. Empty for a tree that keeps its layers.
  static std::vector<Finding> check(const std::string& root);

  // Layer of a file given by its path below src/ ("game/Controls.h"): 0 for the base at the
  // bottom up to the composition root at the top; -1 for a file of no layer.
  static int layerOf(const std::string& path);
  // Name of a layer for the findings ("base", "math", ...), "none" for -1.
  static std::string layerName(int layer);
  // Whether the design allows the file from to read the higher-layer header to.
  static bool allowedUpward(const std::string& from, const std::string& to);
};
