// The depth cues in real play of a shipped mission, driven in-process: the blob
// shadow darkens the floor right under the insect, and a key location carries its
// pink marker until the insect has reached it; a bite target's zone shows near it,
// and the HUD counts the way down to it and says when the insect is in it.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "GameDriver.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "game/CueLayout.h"
#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "render/SceneObject.h"
#include "render/TargetCues.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

bool pink(const FrameGrab::Rgb& c) { return c.r > 180 && c.g < 100 && c.b > 150; }

// For a failing run: the frame as a PPM under /tmp, to look at.
void save(const FrameGrab& picture, const std::string& name) {
  picture.savePpm("/tmp/" + name + ".ppm");
}

// The current state drawn once more as the shell draws a frame, read back before any
// swap. The scripted clock stands still, so nothing moves or animates in between.
FrameGrab redraw(GameDriver& d) {
  d.redraw();
  return FrameGrab::window();
}

// Loads the level camera's view of the last frame into the model-view matrix.
void loadLevelView(GameDriver& d) {
  Camera& c = d.camera();
  D3Vector eye, centre, up;
  c.getLookAt(&eye, &centre, &up);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (c.thirdPerson && c.actionView) glRotatef(-0.5f * c.actionRoll, 0, 0, 1);
  gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}

// Where a world point appears in the last frame (top-left origin); false behind the eye.
bool project(GameDriver& d, D3Vector p, float* x, float* y) {
  glPushMatrix();
  loadLevelView(d);
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  glPopMatrix();
  GLdouble wx, wy, wz;
  if (!gluProject(p.x, p.y, p.z, mv, pr, vp, &wx, &wy, &wz) || wz <= 0 || wz >= 1) return false;
  *x = static_cast<float>(wx);
  *y = static_cast<float>(vp[3] - 1 - wy);
  return true;
}

// The last frame redrawn with one marker added at p by hand: shows whether a marker
// there would be in sight at all.
FrameGrab redrawWithMarkerAt(GameDriver& d, D3Vector p) {
  redraw(d);
  glPushMatrix();
  loadLevelView(d);
  TargetCues& cues = d.menu().cues;
  cues.beginMarkers();
  cues.drawMarker(p, d.camera().get3rdPersonPosition());
  cues.endMarkers();
  glPopMatrix();
  return FrameGrab::window();
}

int pinkWithin(const FrameGrab& p, float cx, float cy, int r) {
  return p.count(int(cx) - r, int(cy) - r, int(cx) + r, int(cy) + r, pink);
}

int pinkAnywhere(const FrameGrab& p) { return p.count(pink); }

std::string where(GameDriver& d) {
  std::ostringstream s;
  D3Vector p = d.camera().position;
  s << "at (" << p.x << ", " << p.y << ", " << p.z << ") frame " << d.frameCount();
  return s.str();
}

class TargetCuesPlay : public ::testing::Test {
 protected:
  ScratchDir scratch;
  GameDriver d;
  // Starts the shipped mission of that name (the campaign unlocked up to it).
  void begin(const std::string& name) {
    copyGameData();
    d.start();
    for (mis& m : d.menu().mission->missions) m.unlocked = true;
    std::string why;
    ASSERT_TRUE(d.startMission(name, &why)) << why;
    ASSERT_NE(d.player(), nullptr);
    ASSERT_NE(d.missionLogic(), nullptr);
  }
  // One frame with the cues and one without, nothing else changing between them.
  void twoFrames(FrameGrab* with, FrameGrab* without) {
    d.menu().cues.enabled = false;
    *without = redraw(d);
    d.menu().cues.enabled = true;
    *with = redraw(d);
  }
  // The same, switching only the bite zones.
  void twoFramesOfZones(FrameGrab* with, FrameGrab* without) {
    d.menu().cues.zones = false;
    *without = redraw(d);
    d.menu().cues.zones = true;
    *with = redraw(d);
  }
};

// The living room's plain floor, and the tiled hall's floor drawn over its reflection.
class TargetCuesShadow : public TargetCuesPlay,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(TargetCuesShadow, DarkensTheFloorUnderTheWalkingInsect) {
  begin(GetParam());
  if (HasFatalFailure()) return;
  // Settle on the floor, looking a little down so the floor under the insect shows.
  d.run(1.0);
  d.turnBy(0, -25);
  d.run(0.5);
  D3Vector insect = d.player()->getPosition();
  CueLayout::Shadow s = CueLayout::shadowFor(d.menu().collision, insect);
  ASSERT_TRUE(s.visible) << where(d);
  EXPECT_NEAR(s.centre.y, 0.0f, 0.05f) << "the shadow lies on the floor";

  FrameGrab with, without;
  twoFrames(&with, &without);
  float sx, sy;
  ASSERT_TRUE(project(d, s.centre, &sx, &sy));
  // How far the disc reaches on the screen: project a rim point.
  float rx, ry;
  ASSERT_TRUE(project(d, s.centre + D3Vector(s.radius, 0, 0), &rx, &ry));
  float reach = std::hypot(rx - sx, ry - sy);
  ASSERT_GT(reach, 3.0f) << "the disc must cover a few pixels";

  // Pixels the cues made darker, and where they lie.
  int darker = 0, outside = 0;
  double mx = 0, my = 0;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      if (with.at(x, y).sum() >= without.at(x, y).sum() - 15) continue;
      ++darker;
      mx += x;
      my += y;
      if (std::hypot(x - sx, y - sy) > reach * 1.5f) ++outside;
    }
  if (darker < 10 || outside > 0) {
    save(with, "cues_shadow_with");
    save(without, "cues_shadow_without");
  }
  ASSERT_GE(darker, 10) << "no darker pixels under the insect " << where(d);
  EXPECT_EQ(outside, 0) << "darkening away from the spot under the insect";
  EXPECT_NEAR(mx / darker, sx, reach);
  EXPECT_NEAR(my / darker, sy, reach);
}

INSTANTIATE_TEST_SUITE_P(ShippedFloors, TargetCuesShadow,
                         ::testing::Values("Living Room", "Tiled Hall"));

TEST_F(TargetCuesPlay, KeyLocationMarkerShowsUntilReached) {
  begin("Living Room");
  if (HasFatalFailure()) return;
  MissionLogic* ml = d.missionLogic();
  std::vector<CueLayout::Marker> open =
      CueLayout::openTargets(ml->objectives, d.loader()->allObjects);
  ASSERT_EQ(open.size(), 2u) << "both fruit bowls are open";
  const CueLayout::Marker table = open[0];
  ASSERT_EQ(table.id, ml->objectives.locations[0]);

  d.lookAt(table.position);
  FrameGrab with, without;
  twoFrames(&with, &without);
  float mx, my;
  ASSERT_TRUE(project(d, table.position, &mx, &my));
  int near = pinkWithin(with, mx, my, 40);
  if (near == 0) save(with, "cues_marker_with");
  EXPECT_GT(near, 0) << "no marker colour over the table's bowl " << where(d);
  EXPECT_EQ(pinkAnywhere(without), 0) << "the marker's pink is the marker's own";

  // Fly to the bowl until the mission counts it, then look back at the marker's place.
  ASSERT_TRUE(
      d.flyTo(D3Vector(0, 6, -2), 0.0f, 20, [&] { return ml->objectives.locationReached[0]; }))
      << "table bowl not reached " << where(d);
  ASSERT_EQ(CueLayout::openTargets(ml->objectives, d.loader()->allObjects).size(), 1u);
  // Back off and up a little so the place where the marker hung is in front of the camera.
  D3Vector back = table.position + D3Vector(4, 1.5f, 4);
  ASSERT_TRUE(d.flyTo(back, 1.0f, 10)) << where(d);
  d.lookAt(table.position);
  FrameGrab after = redraw(d);
  ASSERT_TRUE(project(d, table.position, &mx, &my));
  int left = pinkWithin(after, mx, my, 40);
  if (left > 0) save(after, "cues_marker_after");
  EXPECT_EQ(left, 0) << "the reached bowl still has a marker " << where(d);
  // The place is in sight: a marker put there by hand shows.
  EXPECT_GT(pinkWithin(redrawWithMarkerAt(d, table.position), mx, my, 40), 0) << where(d);
}

// Pixels the cues tinted red (red up, green down), amber (red and green up, blue
// down) and green (green up more than red).
struct Shift {
  int reddish = 0, amber = 0, greenish = 0;
};
Shift shift(const FrameGrab& with, const FrameGrab& without) {
  Shift s;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      FrameGrab::Rgb a = with.at(x, y), b = without.at(x, y);
      int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
      if (dr > 12 && dg < -12) ++s.reddish;
      if (dr > 12 && dg > 4 && db < -12) ++s.amber;
      if (dg > dr + 12) ++s.greenish;
    }
  return s;
}

// Walking up behind the woman of the Garden Room (a blood goal makes her a target),
// her bite zone shows amber: she is unaware, but flying in now would kill. Take off
// and start Zirpel Time and the same zone turns green: now it is a bite.
TEST_F(TargetCuesPlay, BiteZoneShowsNearTheTargetAmberOnFootGreenInZirpelTime) {
  begin("Garden Room");
  if (HasFatalFailure()) return;
  SceneObject* woman = d.objectById(4);
  ASSERT_NE(woman, nullptr);
  ASSERT_EQ(woman->creatureKind, 0);
  const D3Vector far = d.camera().position;
  d.lookAt(woman->position + D3Vector(0, 4, 0));
  FrameGrab with, without;
  twoFramesOfZones(&with, &without);
  Shift fromStart = shift(with, without);
  EXPECT_EQ(fromStart.reddish + fromStart.amber + fromStart.greenish, 0)
      << "a zone shows from the start, " << (far - woman->position).length() << " away";

  // On foot, silent, to 3.5 behind her back (her box ends 1.15 behind her centre).
  ASSERT_TRUE(d.walkTo(woman->position + D3Vector(0, 0, 3.5f), 0.3f, 20)) << where(d);
  d.lookAt(woman->position + D3Vector(0, 3, 0));
  twoFramesOfZones(&with, &without);
  Shift onFoot = shift(with, without);
  if (onFoot.amber < 200) save(with, "cues_zone_on_foot");
  EXPECT_GT(onFoot.amber, 200) << where(d);
  EXPECT_LT(onFoot.greenish + onFoot.reddish, onFoot.amber / 10) << where(d);

  d.tap(' ');
  d.tap('b');
  ASSERT_NE(d.controls().getBulletTime(), 1.0f) << "Zirpel Time did not start";
  d.lookAt(woman->position + D3Vector(0, 3, 0));
  twoFramesOfZones(&with, &without);
  Shift inZirpelTime = shift(with, without);
  if (inZirpelTime.greenish < 200) save(with, "cues_zone_zirpel_time");
  EXPECT_GT(inZirpelTime.greenish, 200) << where(d);
  EXPECT_LT(inZirpelTime.reddish + inZirpelTime.amber, inZirpelTime.greenish / 10) << where(d);
  EXPECT_FALSE(woman->reactionFlagA) << "she noticed the take-off";
}

// The distance a "Bite zone N ..." line gives, or -1 for any other line.
float readoutDistance(const std::string& line) {
  const std::string head = "Bite zone ";
  if (line.compare(0, head.size(), head) != 0) return -1.0f;
  return std::strtof(line.c_str() + head.size(), nullptr);
}

// Pixels of the HUD's zone line in the colour given, in the rows the line stands on.
int readoutPixels(const float rgb[3]) {
  FrameGrab rows = FrameGrab::rowsAbove(130, 16);
  return rows.count([&](const FrameGrab::Rgb& c) {
    return std::abs(c.r - int(rgb[0] * 255)) < 8 && std::abs(c.g - int(rgb[1] * 255)) < 8 &&
           std::abs(c.b - int(rgb[2] * 255)) < 8;
  });
}

// Where a Tiled Hall player saw no zone at all: behind the man on foot, 13 units
// from his box, a distance at which he fills half the picture and looks close.
TEST_F(TargetCuesPlay, TiledHallZoneShowsFromWhereTheManLooksNear) {
  begin("Tiled Hall");
  if (HasFatalFailure()) return;
  auto* man = static_cast<PushingSceneObject*>(d.objectById(4));
  ASSERT_NE(man, nullptr);
  ASSERT_EQ(man->creatureKind, 0);
  // His box ends 1 behind him (z -8); 13 further back, on the floor.
  ASSERT_TRUE(d.walkTo(D3Vector(-4, 0, 5), 0.3f, 20)) << where(d);
  d.lookAt(man->position + D3Vector(0, 4, 0));
  float out = CueLayout::outside(man->getForceBox(), d.camera().position);
  ASSERT_GT(out, 12.0f) << where(d);
  ASSERT_LT(out, 14.0f) << where(d);

  FrameGrab with, without;
  twoFramesOfZones(&with, &without);
  Shift zone = shift(with, without);
  if (zone.amber < 200) save(with, "cues_zone_tiled_hall_far");
  EXPECT_GT(zone.amber, 200) << "no zone round the man " << out << " away, " << where(d);
  EXPECT_FALSE(man->reactionFlagA || man->reactionFlagB) << "the silent walk alarmed him";

  // The HUD says how far, rounded up to the tenth, and that it lies ahead.
  std::string line = d.menu().zoneReadout;
  EXPECT_NEAR(readoutDistance(line), std::ceil(out * 10) / 10, 0.051f) << line;
  EXPECT_NE(line.find("ahead"), std::string::npos) << line;
  EXPECT_GT(readoutPixels(TargetCues::kZoneUnaware), 30) << "the line is not on the screen";
}

// Walk up behind the woman of the Garden Room, take off into Zirpel Time and fly
// into her back: frame by frame the HUD counts the way down, then says the insect
// is in the zone, which is drawn brighter, while the blood rises.
TEST_F(TargetCuesPlay, ReadoutCountsDownToTheZoneThenSaysTheInsectIsIn) {
  begin("Garden Room");
  if (HasFatalFailure()) return;
  auto* woman = static_cast<PushingSceneObject*>(d.objectById(4));
  ASSERT_NE(woman, nullptr);
  ASSERT_EQ(woman->creatureKind, 0);
  ASSERT_TRUE(d.walkTo(woman->position + D3Vector(0, 0, 3.5f), 0.3f, 20)) << where(d);
  D3Vector inside = woman->position + D3Vector(0, 1.2f, 1.05f);  // her box ends 1.15 behind
  d.lookAt(inside);
  d.tap(' ');
  d.tap('b');
  ASSERT_NE(d.controls().getBulletTime(), 1.0f) << "Zirpel Time did not start";

  std::vector<float> readings;
  bool in = false;
  ASSERT_TRUE(d.flyTo(inside, 0.0f, 4,
                      [&] {
                        const std::string& line = d.menu().zoneReadout;
                        in = line == "In the bite zone";
                        if (!in) readings.push_back(readoutDistance(line));
                        return in;
                      }))
      << "never in the bite zone " << where(d);
  ASSERT_GE(readings.size(), 10u);
  for (float r : readings) ASSERT_GT(r, 0.0f) << "a frame without the distance";
  EXPECT_GT(readings.front(), 1.5f);
  EXPECT_LE(readings.back(), 0.3f) << "the last reading before going in";
  // Flying straight at her back, the way never grows.
  for (size_t i = 1; i < readings.size(); ++i)
    EXPECT_LE(readings[i], readings[i - 1]) << "reading " << i;
  // The readout agrees with the box test of the creature logic.
  EXPECT_TRUE(d.menu().gameLogic.enteredBBox(woman));
  EXPECT_GT(readoutPixels(TargetCues::kZoneSafe), 30) << "the line is not on the screen";

  // Staying in, she freezes and gives blood; the cue stays while the blood rises.
  float blood = d.player()->blood;
  d.run(0.5);
  EXPECT_EQ(d.menu().zoneReadout, "In the bite zone") << where(d);
  EXPECT_TRUE(woman->stopped || woman->stopPending);
  EXPECT_GT(d.player()->blood, blood);

  // The zone holding the insect is drawn brighter: the zone the game shows, drawn
  // by hand lit and unlit from the level's eye onto a plain grey window. (Zirpel
  // Time's motion blur mixes earlier frames into the game's own, so those do not
  // compare fairly.)
  ASSERT_EQ(d.menu().shownZones.size(), 1u);
  const CueLayout::Zone z = d.menu().shownZones[0];
  ASSERT_TRUE(z.inside);
  auto onGrey = [&](int lit) {
    redraw(d);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (lit >= 0) {
      glPushMatrix();
      loadLevelView(d);
      d.menu().cues.drawZone(z.box, z.safe, z.unaware, lit == 1, d.camera().get3rdPersonPosition());
      glPopMatrix();
    }
    return FrameGrab::window();
  };
  FrameGrab grey = onGrey(-1), unlit = onGrey(0), lit = onGrey(1);
  auto green = [&](const FrameGrab& f) {
    return f.mean([](const FrameGrab::Rgb& c) { return c.g - c.r; });
  };
  EXPECT_GT(green(unlit), green(grey) + 2) << "no zone drawn " << where(d);
  EXPECT_GT(green(lit) - green(grey), 2 * (green(unlit) - green(grey))) << where(d);

  // Staying on, the line turns into a warning while there is still time to back out
  // (with a goal no single bite fills, as in the later rooms, so the win does not end
  // the stay first).
  d.missionLogic()->objectives.bloodAmount = 100;
  ASSERT_TRUE(d.runUntil([&] { return d.menu().zoneReadout.rfind("Back out now!", 0) == 0; }, 400))
      << "no warning before Zirpel Time ran out: " << d.menu().zoneReadout;
  EXPECT_GT(d.menu().bulletTimeBudget - d.menu().bulletTimeUsed, 2.5);
  EXPECT_EQ(d.menu().missionStatus, -1) << "the warning came too late";
}

}  // namespace
