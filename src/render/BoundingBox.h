// BoundingBox: the six-float box record shared by models, scene objects,
// collision and culling. Always in world axis orientation.
#pragma once

struct BoundingBox {
  float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;
  float minX = 0.0f, minY = 0.0f, minZ = 0.0f;
};
