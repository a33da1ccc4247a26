// Effects: sky and ground planes, the frame copy used by motion blur and the sickness
// blur, the fade of camera-hiding objects and the stencil steps of floor reflections.
#include "render/Effects.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "app/Platform.h"
#include "app/Util.h"
#include "math/Light.h"
#include "render/SceneObject.h"
#include "render/Texture.h"

namespace {

const float sky_alpha[4] = {1.0f, 1.0f, 1.0f, 0.6f};
const float constAlpha[4] = {1.0f, 1.0f, 1.0f, 1.0f / 9.0f};

const GLenum kUnits[4] = {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3};

// The caller owns the returned texture and has to delete it.
Texture* loadTexture(const std::string& path) {
  Texture* t = new Texture();
  t->Init(path.c_str());
  t->Load();
  return t;
}

// Scroll offsets stay within one repeat.
float wrapOffset(float offset) {
  while (offset > 1.0f) offset -= 1.0f;
  // Exactly 1.0 is kept and 1.02 becomes 0.02. On a repeating texture the dropped whole repeat
  // does not show, and the small value keeps its float precision.
  return offset;
}

}  // namespace

Effects::Effects() {
  debug.name = className;
  softFocusMask = loadTexture("Data/Textures/fx_softmb2.png");
  // Only the size is recorded; renderTarget stays null until fx_setup_r2t runs, and until then the
  // capture and blur passes return without drawing.
  targetWidth = Platform::windowWidth();
  targetHeight = Platform::windowHeight();
}

Effects::~Effects() {
  delete softFocusMask;
  delete renderTarget;
  // The plane textures are made per level too; keeping them would leak one pair per level.
  delete skyTexture;
  delete groundTexture;
}

void Effects::fx_setup_r2t() {
  delete renderTarget;
  targetWidth = Platform::windowWidth();
  targetHeight = Platform::windowHeight();
  // A rectangle texture is addressed in pixels, not 0 to 1, which is why the quads below use its
  // width and height as coordinates.
  renderTarget = new Texture(targetWidth, targetHeight, 2, GL_TEXTURE_RECTANGLE, 0);
}

void Effects::fx_update_r2t() { fx_setup_r2t(); }

void Effects::fx_check_vf() {
  // A target that was never made is not created here as long as the window keeps the size the
  // constructor recorded.
  if (Platform::windowWidth() == targetWidth && Platform::windowHeight() == targetHeight) return;
  fx_update_r2t();
}

void Effects::fx_capture_scene(bool clear) {
  if (renderTarget == nullptr) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_RECTANGLE, renderTarget->ShowImage(0));
  // Copies from the window's lower left corner in the target's size, not the window's, so after a
  // resize fx_check_vf has to run before the capture.
  glCopyTexSubImage2D(GL_TEXTURE_RECTANGLE, 0, 0, 0, 0, 0, renderTarget->width,
                      renderTarget->height);
  glBindTexture(GL_TEXTURE_RECTANGLE, 0);
  if (!clear) return;
  float previous[4];
  // The caller's clear colour is put back after the black clear.
  glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(previous[0], previous[1], previous[2], previous[3]);
  // With clear set, the current matrix is lost as well, so the caller must set up its view again
  // before drawing.
  glLoadIdentity();
}

// The full-window quad with the target's pixel coordinates on the first `units` units;
// the mask, when used, takes unit 0 and normalised coordinates instead.
void Effects::drawTargetQuad(int units) {
  int w = Platform::windowWidth(), h = Platform::windowHeight();
  // Rows of the captured frame count from the bottom, so the corner at y = 0 takes th and the one
  // at y = h takes 0. Without a target the window size stands in for the texture size.
  float tw = renderTarget ? float(renderTarget->width) : float(w);
  float th = renderTarget ? float(renderTarget->height) : float(h);
  const float corners[4][2] = {{0, 0}, {0, float(h)}, {float(w), float(h)}, {float(w), 0}};
  const float target[4][2] = {{0, th}, {0, 0}, {tw, 0}, {tw, th}};
  glBegin(GL_QUADS);
  for (int c = 0; c < 4; c++) {
    for (int u = 0; u < units; u++) glMultiTexCoord2f(kUnits[u], target[c][0], target[c][1]);
    glVertex2f(corners[c][0], corners[c][1]);
  }
  glEnd();
}

void Effects::fx_draw_scene() {
  if (renderTarget == nullptr) return;
  Util_PushOrtho(true, Platform::windowWidth(), Platform::windowHeight());
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_RECTANGLE);
  glBindTexture(GL_TEXTURE_RECTANGLE, renderTarget->ShowImage(0));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glFrontFace(GL_CCW);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  drawTargetQuad(1);
  glDisable(GL_TEXTURE_RECTANGLE);
  Util_PopOrtho();
}

// Switching on while already on still makes a new target and restarts the first-frame handling;
// switching off does nothing unless blur was on.
void Effects::fx_set_motionblur(bool on) {
  if (on) {
    motionBlur = true;
    fx_update_r2t();
    blurFirstFrame = true;
  } else if (motionBlur) {
    motionBlur = false;
    fx_update_r2t();
  }
}

void Effects::fx_motionblur(float alpha) {
  // A freshly made target holds no frame yet.
  if (blurFirstFrame) {
    // Zero opacity skips the quad in both branches below, while the state changes around it still
    // run in pairs.
    alpha = 0.0f;
    blurFirstFrame = false;
  }
  if (renderTarget == nullptr) return;
  int w = Platform::windowWidth(), h = Platform::windowHeight();
  Util_PushOrtho(true, w, h);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // The old frame is weighted by alpha and the current one by the rest: 0.7 leaves 30 percent of
  // the new picture.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glFrontFace(GL_CCW);
  glColor4f(1.0f, 1.0f, 1.0f, alpha);
  if (softFocus) {
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, softFocusMask ? softFocusMask->ShowImage(0) : 0);
    // Unit 0 only prepares the opacity, mask alpha times the alpha passed in: 0.5 in the mask and
    // 0.8 passed in give 0.4. Unit 1 then replaces the colour with the old frame and hands that
    // opacity through.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_RECTANGLE);
    glBindTexture(GL_TEXTURE_RECTANGLE, renderTarget->ShowImage(0));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    if (alpha != 0.0f) {
      // The two units need different coordinates, 0 to 1 for the mask and pixels for the frame, so
      // drawTargetQuad cannot be used here.
      const float corners[4][2] = {{0, 0}, {0, float(h)}, {float(w), float(h)}, {float(w), 0}};
      const float mask[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      float tw = float(renderTarget->width), th = float(renderTarget->height);
      const float target[4][2] = {{0, th}, {0, 0}, {tw, 0}, {tw, th}};
      glBegin(GL_QUADS);
      for (int c = 0; c < 4; c++) {
        glMultiTexCoord2f(GL_TEXTURE0, mask[c][0], mask[c][1]);
        glMultiTexCoord2f(GL_TEXTURE1, target[c][0], target[c][1]);
        glVertex2f(corners[c][0], corners[c][1]);
      }
      glEnd();
    }
    glDisable(GL_TEXTURE_RECTANGLE);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
  } else {
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_RECTANGLE);
    glBindTexture(GL_TEXTURE_RECTANGLE, renderTarget->ShowImage(0));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (alpha != 0.0f) drawTargetQuad(1);
    glDisable(GL_TEXTURE_RECTANGLE);
  }
  glDisable(GL_BLEND);
  Util_PopOrtho();
}

void Effects::fx_blur(int offset, int unused) {
  if (renderTarget == nullptr) return;
  Util_PushOrtho(true, Platform::windowWidth(), Platform::windowHeight());
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // The blend weight comes from this constant, not from the fragment's alpha. Each pass covers 44
  // percent, so after both passes 0.56 * 0.56, about 31 percent, of the picture underneath
  // remains.
  glBlendColor(1.0f, 1.0f, 1.0f, 0.44f);
  glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
  glFrontFace(GL_CCW);
  float o = float(offset);
  // Two passes of four samples each: the axis neighbours, then the diagonal ones.
  const float passes[2][4][2] = {{{0, o}, {-o, 0}, {o, 0}, {0, -o}},
                                 {{o, -o}, {-o, -o}, {o, o}, {-o, o}}};
  for (const auto& pass : passes) {
    for (int u = 0; u < 4; u++) {
      glActiveTexture(kUnits[u]);
      glEnable(GL_TEXTURE_RECTANGLE);
      glBindTexture(GL_TEXTURE_RECTANGLE, renderTarget->ShowImage(0));
      if (u == 0) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
      } else {
        // With a white environment colour this mode yields previous + sample - previous * sample.
        // A grey of 0.4 leaves unit 0 as 0.4 * 0.25 = 0.1 and unit 1 as 0.1 + 0.4 - 0.04 = 0.46.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constAlpha);
      }
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      // Each unit has its own texture matrix, so one set of quad coordinates reads four shifted
      // samples; with offset 2, unit 1 of the first pass reads two pixels to the side.
      glTranslatef(pass[u][0], pass[u][1], 0.0f);
    }
    glMatrixMode(GL_MODELVIEW);
    glColor4f(1.0f, 1.0f, 1.0f, 0.25f);
    drawTargetQuad(4);
    // The shifts must be cleared on every unit, or later textured drawing would be displaced too.
    for (int u = 3; u >= 0; u--) {
      glActiveTexture(kUnits[u]);
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glDisable(GL_TEXTURE_RECTANGLE);
    }
    glMatrixMode(GL_MODELVIEW);
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  Util_PopOrtho();
}

// The old pair is deleted first, so this can be called again for another level; the scroll offsets
// carry on from where they were.
void Effects::fx_init_skyplane(std::string sky, std::string ground) {
  delete skyTexture;
  delete groundTexture;
  skyTexture = loadTexture(sky);
  groundTexture = loadTexture(ground);
  skyHeight = 1;
  groundHeight = -1;
  planeHalfSize = 10000;
  groundRepeat = 20000;
  skyScale1 = 1000.0f;
  skyScale2 = 2500.0f;
}

void Effects::fx_draw_skyplane(D3Vector* eye, double dt, bool behindScene) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  if (behindScene) {
    // Every fragment at the far end, tested but never written: it lands exactly where
    // the depth buffer is still clear.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDepthRange(1.0, 1.0);
    glDisable(GL_STENCIL_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

  const float h = float(planeHalfSize);
  const float x = eye->x, z = eye->z;
  if (skyTexture != nullptr) {
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, skyTexture->ShowImage(2));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, skyTexture->ShowImage(2));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, sky_alpha);
  }
  const float o1 = skyOffset1, o2 = skyOffset2, s1 = skyScale1, s2 = skyScale2;
  const float y = eye->y + float(skyHeight);
  const float corners[4][2] = {{x + h, z + h}, {x + h, z - h}, {x - h, z - h}, {x - h, z + h}};
  const float sign[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  glBegin(GL_QUADS);
  for (int c = 0; c < 4; c++) {
    glMultiTexCoord2f(GL_TEXTURE0, o1 + sign[c][0] * s1, o1 + sign[c][1] * s1);
    glMultiTexCoord2f(GL_TEXTURE1, o2 + sign[c][0] * s2, o2 + sign[c][1] * s2);
    glVertex3f(corners[c][0], y, corners[c][1]);
  }
  glEnd();
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_TEXTURE_2D);

  skyOffset1 = wrapOffset(skyOffset1 + float(dt * 0.025));
  skyOffset2 = wrapOffset(skyOffset2 + float(dt * 0.05));

  if (groundTexture != nullptr) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, groundTexture->ShowImage(2));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }
  const float g = float(groundRepeat);
  const float groundY = eye->y + float(groundHeight);
  const float groundTex[4][2] = {{0, 0}, {g, 0}, {g, g}, {0, g}};
  glNormal3f(0.0f, 1.0f, 0.0f);
  glBegin(GL_QUADS);
  for (int c = 0; c < 4; c++) {
    glTexCoord2f(groundTex[c][0], groundTex[c][1]);
    glVertex3f(corners[c][0], groundY, corners[c][1]);
  }
  glEnd();

  glFrontFace(GL_CW);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glPopAttrib();
}

// Begin pushes the attributes and end pops them, so the calls must come in pairs; end ignores step
// and limit.
void Effects::fx_blend_in(bool begin, float step, float limit) {
  if (!begin) {
    glDisable(GL_BLEND);
    glPopAttrib();
    return;
  }
  // A positive step lowers the opacity and a negative one raises it, each stopping at limit. From
  // 1.0 with step 0.1 and limit 0.3 the calls give 0.9, 0.8 and so on down to 0.3. Each begin call
  // moves the shared value once.
  fadeAlpha -= step;
  if (step >= 0 && fadeAlpha < limit) fadeAlpha = limit;
  if (step < 0 && fadeAlpha > limit) fadeAlpha = limit;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glBlendColor(1.0f, 1.0f, 1.0f, fadeAlpha);
  glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
  glEnable(GL_BLEND);
}

// Floors and strengths are parallel lists, one strength for each floor at the same index. With add
// false the object and strength passed in are dropped along with the rest.
void Effects::fx_add_reflection(bool add, SceneObject* object, float strength) {
  reflectionsFound = add;
  reflectorStrengths.push_back(strength);
  if (add) {
    reflectors.push_back(object);
  } else {
    reflectors.clear();
    reflectorStrengths.clear();
  }
}

void Effects::fx_reflection_mark(SceneObject* floor, double dt) {
  glDisable(GL_DEPTH_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // Clearing for each floor keeps the marks of the previous one from letting its area through.
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  glStencilFunc(GL_ALWAYS, 1, 1);
  // Only the floor's upper side may mark the area its reflection is seen in.
  floorCullingForced = !floor->backfaceCulling;
  floor->backfaceCulling = true;
  floor->render_glcmd(dt);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  // From here on only pixels marked with 1 are drawn, and GL_KEEP leaves the marks unchanged while
  // the mirrored scene is drawn.
  glStencilFunc(GL_EQUAL, 1, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Effects::fx_reflection_begin_mirror(Light* light) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glEnable(GL_NORMALIZE);
  // The negative scale below reverses the winding of every polygon, so the faces to drop are now
  // the ones OpenGL takes for front faces.
  glCullFace(GL_FRONT);
  glPushMatrix();
  glScalef(1.0f, -1.0f, 1.0f);
  // OpenGL transforms a light position by the matrix current when it is set, so it has to be set
  // again after the scale: a lamp at y = 10 then lies at -10.
  if (light != nullptr) light->draw();
}

void Effects::fx_reflection_end_mirror() {
  glPopMatrix();
  glDisable(GL_NORMALIZE);
  glCullFace(GL_BACK);
  glPopAttrib();
  // This has to follow the pop, because the attributes saved at the start of the mirror include
  // the stencil test that fx_reflection_mark enabled.
  glDisable(GL_STENCIL_TEST);
}

void Effects::fx_reflection_overlay(SceneObject* floor, float strength, Light* light) {
  // Puts the lights back at their unmirrored places, so the view matrix must be current here.
  if (light != nullptr) light->draw();
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glEnable(GL_BLEND);
  glBlendColor(1.0f, 1.0f, 1.0f, strength);
  glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
  // A strength of 0.7 shows 70 percent floor over 30 percent reflection. The time step is 0
  // because fx_reflection_mark has already drawn this floor with the frame's dt.
  floor->render_glcmd(0.0);
  glDisable(GL_BLEND);
  glPopAttrib();
  // Swapping the front-face winding while culling is still on selects the underside; GL_CW is then
  // set again for the drawing that follows.
  glFrontFace(GL_CCW);
  floor->render_glcmd(0.0);
  glFrontFace(GL_CW);
  // Undone only if fx_reflection_mark switched culling on, so a floor that had it keeps it. The
  // flag holds one floor's state, so this must run for the same floor before the next one is
  // marked.
  if (floorCullingForced) floor->backfaceCulling = false;
  floorCullingForced = false;
}
