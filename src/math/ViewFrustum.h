// ViewFrustum: decides once per frame which placed objects are drawn and in which
// order, by no culling, depth culling against the eye plane or occlusion queries,
// and sorts the blended objects far to near.
#pragma once

#include <cstddef>
#include <vector>

#include "app/Debug.h"

class Camera;
class LevelLoader;
class SceneObject;

class ViewFrustum {
 public:
  // Side in pixels of the square viewport the occlusion boxes are counted in.
  static constexpr int kQueryViewport = 320;

  const char* className = "ViewFrustum";
  float version = 1.0f;
  Debug debug;
  Camera* camera = nullptr;
  LevelLoader* loader = nullptr;
  float cullDistance = 0.0f;  // kept for the caller; no mode reads it
  bool useBoxLists = false;   // occlusion boxes are drawn through their compiled lists

  ViewFrustum() { debug.name = className; }

  // Stores the camera and the loader whose lists are culled; called once per level.
  void init(Camera* camera, LevelLoader* loader);
  // Mode 0 occlusion queries, 1 depth culling, anything else no culling.
  void culling(int mode, float distance);
  // Every object visible; depths of the transparent ones from the camera.
  void noculling();
  // Drops objects behind the third-person eye, except rooms and furniture.
  void zculling();
  // Keeps the objects whose boxes reach into the view volume: decided on the CPU where
  // that is exact, by hardware queries for the rest.
  void occlusionQuery();
  // Counts the given objects' boxes with queries, all issued before any is read.
  void queryBoxes(const std::vector<size_t>& asked, std::vector<int>& seen);
  // Sorts the visible transparent objects, then the faded ones, far to near.
  void depthSort();

  // Order of the sort: a before b when a is farther.
  static bool sortByDepth(SceneObject* a, SceneObject* b);
};
