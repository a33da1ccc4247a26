// KitRunner: our collision kit set up on the benchmark scenes, and the hit
// counts it gives on each query array, which every peer's count is shown beside.
#pragma once

#include <memory>

#include "BenchScenes.h"
#include "collision/include/CollisionModel3D.h"

// A finalised kit model of the mesh, placed at the identity.
std::unique_ptr<CollisionModel3D> kitModel(const BenchMesh& mesh);

// Hits of our kit over a whole query array.
int kitSphereHits();
int kitRayHits();
int kitBoxPairHits();
int kitBlobPairHits();
