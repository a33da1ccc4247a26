// Drawing bookkeeping on a real context: the model material set directly or
// through its compiled list is the same, a draw advances the path once and
// records the last position only for a non-zero step, and the culling and
// texturing state the caller had is restored.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "Md2Builder.h"
#include "TestSupport.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"

namespace {
std::vector<float> material(GLenum what) {
  std::vector<float> v(4, -1.0f);
  glGetMaterialfv(GL_FRONT, what, v.data());
  return v;
}

void resetMaterial() {
  const float junk[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  for (GLenum w : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION})
    glMaterialfv(GL_FRONT_AND_BACK, w, junk);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 3.0f);
}
}  // namespace

TEST(SceneObjectGl, MaterialIsTheSameDirectOrThroughItsList) {
  MD2Loader m;
  struct Expect {
    GLenum what;
    std::vector<float> value;
  };
  const std::vector<Expect> defaults = {{GL_AMBIENT, {0.2f, 0.2f, 0.2f, 1}},
                                        {GL_DIFFUSE, {0.8f, 0.8f, 0.8f, 1}},
                                        {GL_SPECULAR, {0, 0, 0, 1}},
                                        {GL_EMISSION, {0, 0, 0, 1}}};
  resetMaterial();
  m.drawMat(true, false);  // no list yet: set directly
  for (const Expect& e : defaults) EXPECT_EQ(material(e.what), e.value) << e.what;

  m.diffuseSet = m.emissionSet = m.shininessSet = true;
  const float diffuse[4] = {0.1f, 0.6f, 0.3f, 1.0f}, emission[4] = {0.05f, 0, 0.25f, 1.0f};
  std::copy(diffuse, diffuse + 4, m.diffuse);
  std::copy(emission, emission + 4, m.emission);
  m.shininess = 40.0f;
  resetMaterial();
  m.drawMat(false, true);  // compile only
  ASSERT_NE(m.materialList, 0u);
  EXPECT_EQ(material(GL_DIFFUSE), std::vector<float>(4, 0.5f)) << "compiling applies nothing";
  for (bool viaList : {false, true}) {
    resetMaterial();
    m.drawMat(viaList, false);
    EXPECT_EQ(material(GL_DIFFUSE), std::vector<float>(diffuse, diffuse + 4)) << viaList;
    EXPECT_EQ(material(GL_EMISSION), std::vector<float>(emission, emission + 4)) << viaList;
    EXPECT_EQ(material(GL_AMBIENT), defaults[0].value) << viaList;
    float shin = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shin);
    EXPECT_EQ(shin, 40.0f) << viaList;
  }
}

TEST(SceneObjectGl, DrawStepsThePathOnceAndRestoresTheCallersState) {
  ScratchDir dir;
  Md2Builder::moving({{"stand", 2}}).write("m.md2");
  MD2Loader m;
  ASSERT_TRUE(m.loadModel("m.md2", false));
  SceneObject o;
  D3Vector start(0, 0, 0);
  o.init(&m, nullptr, &start, 1.0f);
  D3Vector target[] = {D3Vector(10, 0, 0)};
  o.translate(target, 1, 1.0f, false);

  o.render_glcmd(0.0);
  EXPECT_EQ(o.position.x, 0.0f);
  o.performTranslation(0.05);  // a step made earlier in the frame ...
  o.render_glcmd(0.05);        // ... is not made again by the draw
  EXPECT_NEAR(o.position.x, 0.05f, 1e-6f);
  EXPECT_NEAR(o.lastPosition.x, 0.05f, 1e-6f);
  EXPECT_FALSE(o.translatedThisFrame);
  o.render_glcmd(0.05);
  EXPECT_NEAR(o.position.x, 0.10f, 1e-6f);
  o.setPosition(D3Vector(3, 0, 0), false);
  o.stopTranslating();
  o.render_glcmd(0.0);  // a zero step leaves the last position
  EXPECT_NEAR(o.lastPosition.x, 0.10f, 1e-6f);

  for (bool cullBefore : {true, false}) {
    for (bool objectCulls : {true, false}) {
      if (cullBefore)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      glDisable(GL_TEXTURE_2D);
      o.backfaceCulling = objectCulls;
      for (int mode : {0, 1, 2}) {
        m.setRenderMode(mode);
        o.render_glcmd(0.01);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, cullBefore) << mode;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << mode;
        GLint buffer = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(buffer, 0) << mode;
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << mode;
      }
    }
  }
  glDisable(GL_CULL_FACE);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
