// Light sets on a real context: the colours, enables and positions each set leaves
// in the fixed-function state, and the restore of what was there before.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "TestSupport.h"
#include "math/Light.h"

namespace {

using V4 = std::array<float, 4>;

// Elements the query does not write keep the filler -9. Single-valued parameters such as
// GL_SPOT_CUTOFF fill only element 0, so callers read [0] for those.
V4 lightVec(GLenum light, GLenum what) {
  V4 v{-9, -9, -9, -9};
  glGetLightfv(light, what, v.data());
  return v;
}

V4 modelAmbient() {
  V4 v{};
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v.data());
  return v;
}

// Lists the indices of the enabled lights in ascending order, so a plain vector comparison also
// catches a light that should have stayed off. Eight is the number of lights that fixed-function
// GL guarantees.
std::vector<int> enabledLights() {
  std::vector<int> on;
  for (int i = 0; i < 8; i++)
    if (glIsEnabled(GL_LIGHT0 + i)) on.push_back(i);
  return on;
}

void expectNear(V4 got, V4 want, const char* what) {
  for (int i = 0; i < 4; i++) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " [" << i << "]";
}

// A state before the level that the light set must leave as it found it.
void startUpState() {
  // Differs from GL's default of (0.2, 0.2, 0.2, 1), so a restore that merely went back to the
  // defaults would fail the comparison.
  const float ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  for (int i = 0; i < 8; i++) glDisable(GL_LIGHT0 + i);
  // Light 5 belongs to none of the sets tested. It shows both that a set leaves foreign lights on
  // and that the restore brings back the enables.
  glEnable(GL_LIGHT5);
  glEnable(GL_LIGHTING);
  // With an identity modelview, a position given right after this call is stored unchanged.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

struct SetCase {
  int set;
  V4 ambient;
  std::vector<int> enabled;
};

TEST(Light, EachSetLightsItsLightsAndDisableRestoresTheStartUpState) {
  ScratchDir dir;
  const V4 before{0.1f, 0.2f, 0.3f, 1.0f};
  // Light 5 appears in every list because startUpState left it on. Set -1 adds light 0, sets 0 and
  // 1 add lights 1 and 2. Set 5 is unknown to Light: the ambient keeps its start-up value and no
  // light is added, yet init still marks the object active and records the number.
  const SetCase cases[] = {
      {-1, {1, 1, 1, 1}, {0, 5}},
      {0, {0.3f, 0.3f, 0.3f, 1}, {1, 2, 5}},
      {1, {0.3f, 0.3f, 0.3f, 1}, {1, 2, 5}},
      {5, {0.1f, 0.2f, 0.3f, 1}, {5}},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.set);
    startUpState();
    Light light;
    EXPECT_EQ(light.lightSet, -1);
    EXPECT_FALSE(light.active);
    light.init(c.set);
    EXPECT_TRUE(light.active);
    EXPECT_EQ(light.lightSet, c.set);
    expectNear(modelAmbient(), c.ambient, "model ambient");
    EXPECT_EQ(enabledLights(), c.enabled);

    // disableLights prints a line. Capturing it keeps the test output readable and lets the text
    // be checked.
    testing::internal::CaptureStdout();
    light.disableLights();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "del Light\n");
    EXPECT_FALSE(light.active);
    expectNear(modelAmbient(), before, "restored ambient");
    EXPECT_EQ(enabledLights(), std::vector<int>{5});
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // An attribute pop without a matching push would show up here as GL_STACK_UNDERFLOW.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

TEST(Light, SetColoursAttenuationAndSpot) {
  ScratchDir dir;
  // A cutoff of 180 is GL's value for a light that shines in all directions, and exponent 0
  // spreads it evenly. Only light 2 of set 1 is a real spot, with a 60 degree cutoff and exponent
  // 4.
  struct Case {
    int set;
    GLenum light;
    V4 ambient, diffuse, specular;
    float constantAttenuation, cutoff, exponent;
  } cases[] = {
      {-1, GL_LIGHT0, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 1, 180, 0},
      {0, GL_LIGHT1, {.3f, .3f, .3f, 1}, {.6f, .6f, .6f, 1}, {.2f, .2f, .2f, 1}, 0.5f, 180, 0},
      {0, GL_LIGHT2, {.3f, .3f, .3f, 1}, {.6f, .6f, .6f, 1}, {0, 0, 0, 1}, 1, 180, 0},
      {1, GL_LIGHT1, {.3f, .3f, .3f, 1}, {.6f, .6f, .6f, 1}, {0, 0, 0, 1}, 0.5f, 180, 0},
      {1, GL_LIGHT2, {1, 0, 0, 1}, {.6f, .6f, .6f, 1}, {.2f, 0, 0, .2f}, 1, 60, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set << " light " << c.light - GL_LIGHT0);
    startUpState();
    Light light;
    light.init(c.set);
    expectNear(lightVec(c.light, GL_AMBIENT), c.ambient, "ambient");
    expectNear(lightVec(c.light, GL_DIFFUSE), c.diffuse, "diffuse");
    expectNear(lightVec(c.light, GL_SPECULAR), c.specular, "specular");
    EXPECT_NEAR(lightVec(c.light, GL_CONSTANT_ATTENUATION)[0], c.constantAttenuation, 1e-5);
    EXPECT_NEAR(lightVec(c.light, GL_SPOT_CUTOFF)[0], c.cutoff, 1e-5);
    EXPECT_NEAR(lightVec(c.light, GL_SPOT_EXPONENT)[0], c.exponent, 1e-5);
    light.disableLights();
    // The colours belong to the saved lighting group too.
    expectNear(lightVec(GL_LIGHT2, GL_AMBIENT), {0, 0, 0, 1}, "restored ambient of light 2");
  }
}

TEST(Light, DrawPlacesTheLightsInTheCurrentView) {
  ScratchDir dir;
  // Positions are kept in eye coordinates, so a view moved by (1, 2, 3) moves
  // positional lights by that much and leaves directional ones alone.
  struct Case {
    int set;
    GLenum light;
    V4 position;
    bool positional;
  } cases[] = {
      {-1, GL_LIGHT0, {0, 100, 0, 0}, false},      {0, GL_LIGHT1, {2, 10, 3, 1}, true},
      {0, GL_LIGHT2, {50, 100, -50, 0}, false},    {1, GL_LIGHT1, {0.6f, 10.5f, 5, 1}, true},
      {1, GL_LIGHT2, {-8, 11.5f, 1.65f, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set << " light " << c.light - GL_LIGHT0);
    startUpState();
    // No set places a light at (7, 7, 7), so a position that draw failed to write would be
    // noticed.
    const float marker[4] = {7, 7, 7, 1};
    glLightfv(c.light, GL_POSITION, marker);
    Light light;
    light.init(c.set);
    // GL transforms a light position by the modelview matrix current when it is given, so the view
    // has to move before draw for the shift to show.
    glTranslatef(1, 2, 3);
    light.draw();
    V4 want = c.position;
    // Light 1 of set 0 stands at (2, 10, 3) and must read back as (3, 12, 6). A directional light
    // has w = 0, which cancels the translation.
    if (c.positional) want = {want[0] + 1, want[1] + 2, want[2] + 3, 1};
    expectNear(lightVec(c.light, GL_POSITION), want, "position");
    if (c.set == 1 && c.light == GL_LIGHT2) {
      V4 dir = lightVec(GL_LIGHT2, GL_SPOT_DIRECTION);
      // GL's default direction is (0, 0, -1), so -1 in y proves that the spot was aimed downwards.
      // A translation does not change directions.
      EXPECT_NEAR(dir[1], -1, 1e-5);
    }
    light.disableLights();
  }
  // An unknown set places nothing.
  startUpState();
  const float marker[4] = {7, 7, 7, 1};
  // Lights 0 to 2 are the ones the known sets place, so these are the positions that could be
  // overwritten by mistake.
  for (int i = 0; i < 3; i++) glLightfv(GL_LIGHT0 + i, GL_POSITION, marker);
  Light unknown;
  unknown.init(5);
  unknown.draw();
  for (int i = 0; i < 3; i++)
    expectNear(lightVec(GL_LIGHT0 + i, GL_POSITION), {7, 7, 7, 1}, "kept");
  unknown.disableLights();
}

TEST(Light, DisableWithoutInitLeavesTheSavedStateStackAlone) {
  ScratchDir dir;
  startUpState();
  GLint depthBefore = 0, depthAfter = 0;
  // The depth is compared before and after because a pop without init would take away an entry
  // pushed by somebody else.
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthBefore);
  Light light;
  testing::internal::CaptureStdout();
  light.disableLights();
  testing::internal::GetCapturedStdout();
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthAfter);
  EXPECT_EQ(depthAfter, depthBefore);
  // Light 5 was on at start-up and ends up off: without init there is no saved state to bring it
  // back, unlike in the first test.
  EXPECT_TRUE(enabledLights().empty());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
