// TargetCues: draws the depth cues of the level in fixed-function GL: a soft dark
// disc under the insect and a bobbing, pulsing marker above each open target. Drawn
// in the level's world frame after the real scene, never in a mirrored pass.
#pragma once

#include "math/D3Vector.h"

class TargetCues {
 public:
  const char* className = "TargetCues";
  float version = 1.0f;
  double phase = 0.0;   // seconds of marker animation
  bool enabled = true;  // the level draws the cues (a frame without them is the reference)
  bool zones = true;    // ... and among them the bite zones

  static constexpr float kMarkerColour[3] = {1.0f, 0.2f, 0.85f};  // a pink nothing else wears
  static constexpr float kMarkerHalfWidth = 0.2f;
  static constexpr float kMarkerHalfHeight = 0.35f;
  // Beyond this distance from the eye a marker grows with it, keeping its size on screen.
  static constexpr float kSteadyDistance = 8.0f;
  static constexpr float kBobHeight = 0.15f;  // up and down around the marker's place
  static constexpr int kShadowSegments = 16;  // rim points of the shadow disc
  static constexpr float kZoneSafe[3] = {0.2f, 0.95f, 0.35f};
  static constexpr float kZoneDeadly[3] = {1.0f, 0.25f, 0.15f};
  static constexpr float kZoneUnaware[3] = {1.0f, 0.8f, 0.1f};
  static constexpr float kZoneFaceAlpha = 0.12f;
  static constexpr float kZoneEdgeAlpha = 0.7f;
  // With the insect inside: clearly stronger, so being in shows without reading.
  static constexpr float kZoneLitFaceAlpha = 0.3f;
  static constexpr float kZoneLitEdgeAlpha = 1.0f;
  static constexpr float kZoneEdgeWidth = 2.0f;
  static constexpr float kZoneLitEdgeWidth = 4.0f;

  // Moves the markers' bob and pulse on by dt seconds of real time. No GL context needed.
  void advance(double dt);
  // A soft disc, darkest in its middle, lying on the plane through centre with that normal.
  // Needs a GL context.
  void drawShadow(D3Vector centre, D3Vector normal, float radius, float alpha);
  // Starts a batch of markers (state for unlit, untextured, two-sided quads). Needs a GL context.
  void beginMarkers();
  // One marker: two crossed diamonds turning about the vertical, bobbing above `at`,
  // scaled so that one far from `eye` stays as large on screen as at kSteadyDistance.
  // Needs a GL context.
  void drawMarker(D3Vector at, D3Vector eye);
  // Ends the batch and restores the state. Needs a GL context.
  void endMarkers();
  // A bite zone: the world box (max x, y, z, min x, y, z) as faint faces with clearer
  // edges, green where flying in is a bite, red where it is a deadly touch and the
  // human watches, amber where it is deadly but the human is unaware (a bite once
  // Zirpel Time runs); `lit` (the insect inside) draws it brighter. Faces are
  // depth-tested but leave the depth buffer alone, so the human shows through.
  // With the eye inside the box only the edges are drawn: the faces would wash the
  // whole view. Needs a GL context.
  void drawZone(const float box[6], bool safe, bool unaware, bool lit, D3Vector eye);
};
