// Md2Model: a keyframed model being built (rigid parts posed per frame) and its writer
// to the MD2 format: header, one skin name, texture coordinates, triangles, frames with
// compressed vertices and normal indices, and the terminating GL command.
#pragma once

#include <string>
#include <vector>

#include "M4.h"
#include "Mesh.h"

class Md2Model {
 public:
  int skinWidth = 256, skinHeight = 256;
  std::string skinName;
  std::vector<Mesh> parts;

  struct Frame {
    std::string name;
    std::vector<V3> positions;  // world axes, every part concatenated
  };
  std::vector<Frame> frames;

  // Adds a rigid part; returns its index for posing.
  int addPart(const Mesh& m);
  // Adds a frame named set + three-digit number, each part placed by its transform
  // (missing transforms are the identity).
  void addFrame(const std::string& set, int number, const std::vector<M4>& pose);
  // The whole model as a single mesh (for counts and drawing checks).
  Mesh merged() const;
  // Encodes the model as MD2 bytes; model axes are world (z, x, y).
  std::vector<unsigned char> encode() const;
  // Writes encode() to a file; false when the file cannot be written.
  bool write(const std::string& path) const;
};
