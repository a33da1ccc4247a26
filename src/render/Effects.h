// Effects: the level's screen extras in fixed-function OpenGL: the scrolling sky and
// ground, a window-sized copy of the frame for motion blur and the sickness blur, the
// fade of objects that hide the camera, and the stencil steps of floor reflections.
#pragma once

#include <string>
#include <vector>

#include "app/Debug.h"
#include "math/D3Vector.h"

class Texture;
class SceneObject;
class Light;

class Effects {
 public:
  const char* className = "Effects";
  float version = 1.0f;
  Debug debug;
  Texture* renderTarget = nullptr;  // rectangle texture with the last captured frame
  float fadeAlpha = 1.0f;           // opacity of the objects hiding the camera
  int targetWidth = 0;              // window size renderTarget was made for
  int targetHeight = 0;
  bool blurFirstFrame = false;  // the next motion-blur pass has no earlier frame to show
  bool softFocus = true;        // motion blur weighted by the soft-focus mask
  Texture* skyTexture = nullptr;
  Texture* groundTexture = nullptr;
  Texture* softFocusMask = nullptr;
  float skyOffset1 = 0.0f;  // scroll of the lower sky layer, in repeats, within [0, 1]
  float skyOffset2 = 0.0f;  // scroll of the upper sky layer
  int skyHeight = 1;        // sky plane height above the eye
  int groundHeight = -1;    // ground plane height relative to the eye
  int planeHalfSize = 10000;
  int groundRepeat = 20000;
  float skyScale1 = 1000.0f;  // half the repeats of each sky layer across the plane
  float skyScale2 = 2500.0f;
  std::vector<SceneObject*> reflectors;  // reflecting floors of this frame
  std::vector<float> reflectorStrengths;
  bool motionBlur = false;
  bool fadeOccluders = true;
  bool reflectionsFound = true;  // the last fx_add_reflection added a floor
  bool reflectionsEnabled = true;

  // Loads the soft-focus mask and records the window size. Needs a GL context.
  Effects();
  // Deletes the mask, the plane textures and the render target.
  // Needs a GL context once textures were made.
  ~Effects();
  Effects(const Effects&) = delete;
  Effects& operator=(const Effects&) = delete;

  // Creates the window-sized rectangle render target. Needs a GL context.
  void fx_setup_r2t();
  // Makes the render target again at the current window size. Needs a GL context.
  void fx_update_r2t();
  // Re-creates the render target when the window size changed since it was made.
  // Needs a GL context.
  void fx_check_vf();
  // Copies the window into the render target; clear also empties colour and depth.
  // Needs a GL context.
  void fx_capture_scene(bool clear);
  // Draws the render target over the whole window. Needs a GL context.
  void fx_draw_scene();
  // Switches motion blur; every switch makes a fresh target. Needs a GL context.
  void fx_set_motionblur(bool on);
  // Lays the previously captured frame over the current one with the given opacity.
  // Needs a GL context.
  void fx_motionblur(float alpha);
  // Softens the captured frame with eight samples `offset` pixels away (second argument unused).
  // Needs a GL context.
  void fx_blur(int offset, int unused);
  // Loads the sky and ground textures and sets the plane sizes. Needs a GL context.
  void fx_init_skyplane(std::string sky, std::string ground);
  // Draws sky and ground around the eye as background and scrolls the sky by dt seconds.
  // Behind the scene, the planes go after the opaque objects and fill only the pixels
  // nothing has drawn into yet (depth still at the far end), ignoring any stencil:
  // the same picture as drawing them first, without shading what is covered anyway.
  // Needs a GL context.
  void fx_draw_skyplane(D3Vector* eye, double dt, bool behindScene = false);
  // Begins (fading fadeAlpha by step toward limit) or ends a translucent drawing block.
  // Needs a GL context.
  void fx_blend_in(bool begin, float step, float limit);
  // Registers a reflecting floor for this frame; add false empties the lists. No GL context needed.
  void fx_add_reflection(bool add, SceneObject* object, float strength);

  // Floor reflections, called by the level loop for each registered floor in turn:
  // mark, draw the mirrored scene between begin and end, overlay, then the real scene.
  // Marks the floor in the stencil buffer and limits drawing to it (floor drawn with dt).
  // Needs a GL context.
  void fx_reflection_mark(SceneObject* floor, double dt);
  // Mirrors about y = 0 (front faces culled) and places the lights again in the mirror.
  // Needs a GL context.
  void fx_reflection_begin_mirror(Light* light);
  // Leaves the mirror and the stencil limit. Needs a GL context.
  void fx_reflection_end_mirror();
  // Lays the floor translucent over its reflection, then draws its underside. Needs a GL context.
  void fx_reflection_overlay(SceneObject* floor, float strength, Light* light);

 private:
  bool floorCullingForced = false;  // fx_reflection_mark switched the floor's culling on
  void drawTargetQuad(int units);
};
