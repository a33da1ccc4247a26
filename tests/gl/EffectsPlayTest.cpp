// The screen effects inside real play of the shipped missions, driven in-process:
// bullet time switches motion blur, key 7 the soft-focus mask, and the tiled hall's
// floor is drawn with its reflection.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "GameDriver.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "render/Effects.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

// Opens the shipped mission of that name (unlocked for the test) and starts playing.
void play(GameDriver& d, const std::string& name) {
  d.start();
  // A locked mission cannot be chosen; unlock the campaign up to it.
  for (mis& m : d.menu().mission->missions) m.unlocked = true;
  std::string why;
  ASSERT_TRUE(d.startMission(name, &why)) << why;
  ASSERT_NE(d.menu().effects, nullptr);
}

TEST(EffectsInPlay, BulletTimeSwitchesMotionBlurAndKey7TheMask) {
  ScratchDir dir;
  copyGameData();
  GameDriver d;
  play(d, "Living Room");
  Effects* fx = d.menu().effects;
  EXPECT_FALSE(fx->motionBlur);
  d.tap(' ');  // take off: bullet time is refused on foot
  d.frames(5);
  d.tap('b');
  d.frames(3);
  EXPECT_TRUE(fx->motionBlur);
  ASSERT_NE(fx->renderTarget, nullptr);
  EXPECT_EQ(fx->renderTarget->width, Platform::windowWidth());
  EXPECT_EQ(fx->renderTarget->height, Platform::windowHeight());
  struct Step {
    bool softFocus;
    const char* message;
  } steps[] = {{false, "soft focus motionblur OFF"}, {true, "soft focus motionblur ON"}};
  for (const Step& s : steps) {
    d.tap('7');
    d.frame();
    EXPECT_EQ(fx->softFocus, s.softFocus);
    EXPECT_TRUE(d.saw(s.message)) << s.message;
  }
  d.tap('b');
  d.frames(3);
  EXPECT_FALSE(fx->motionBlur);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(EffectsInPlay, ReflectingFloorIsDrawnTwiceOverEveryFrame) {
  ScratchDir dir;
  copyGameData();
  GameDriver d;
  play(d, "Tiled Hall");
  LevelLoader* l = d.loader();
  ASSERT_NE(l, nullptr);
  int floors = 0;
  for (SceneObject* o : l->allObjects)
    if (o->reflection.enabled) floors++;
  ASSERT_EQ(floors, 1);
  d.frames(3);
  // The mirrored pass draws the visible scene once more under the floor.
  size_t visible = l->visibleOpaqueObjects.size() + l->visibleTransparentObjects.size();
  EXPECT_GT(d.menu().renderedCount, int(visible));
  // The loop empties the floor list after using it.
  EXPECT_TRUE(d.menu().effects->reflectors.empty());
  EXPECT_FALSE(d.menu().effects->reflectionsFound);
}

}  // namespace
