// Drawing a force box: the translucent box shows in its colour where the object
// stands, and the caller's culling, lighting and blending state survive it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "FrameGrab.h"
#include "game/PushingSceneObject.h"

namespace {

// The pixel dx to the right of the view's centre, on its middle row.
FrameGrab::Rgb readCentre(int dx) {
  FrameGrab view = FrameGrab::viewport();
  return view.at(view.left + view.width / 2 + dx, view.top + view.height - 1 - view.height / 2);
}

TEST(PushingSceneObjectGl, ForceBoxDrawsTranslucentAndRestoresState) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);

  PushingSceneObject o;
  // A box 0.4 wide around the origin, placed at x = -0.5 (left half of the view).
  const float box[6] = {0.2f, 0.2f, 0.2f, -0.2f, -0.2f, -0.2f};
  for (int i = 0; i < 6; ++i) o.forceBox[i] = box[i];
  o.setPosition(D3Vector(-0.5f, 0, 0), true);
  o.renderForceBox(0.0f, 0.5f, 1.0f, 0.5f);

  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  FrameGrab::Rgb inside = readCentre(-vp[2] / 4);
  FrameGrab::Rgb outside = readCentre(vp[2] / 4);
  // Unlit, untextured, blended over black: both the front and the back face add.
  EXPECT_EQ(inside.r, 0);
  EXPECT_GT(inside.g, 60);
  EXPECT_LT(inside.g, 128);
  EXPECT_GT(inside.b, 120);
  EXPECT_LT(inside.b, 255);
  EXPECT_EQ(outside.g, 0);

  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CCW);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[1], 1.0f);
  EXPECT_FLOAT_EQ(colour[3], 1.0f);
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_FLOAT_EQ(m[12], 0.0f);  // the translation was popped
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
}

}  // namespace
