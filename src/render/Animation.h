// Animation: one animation set of a model (a run of frames sharing a name).
// The model keeps the list it read; every scene object plays its own copies.
#pragma once

#include <string>

class Animation {
 public:
  double time = 0.0;  // seconds gathered toward the next frame step
  std::string name;   // set name (model list only)
  int fps = 0;
  int first = 0;       // first frame, inclusive
  int last = 0;        // last frame, inclusive
  int current = 0;     // frame shown
  int next = 0;        // frame blended toward
  double blend = 0.0;  // weight of `next` against `current`, 0..1
};
