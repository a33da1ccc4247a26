// Every screen a player meets, reached with real keys in the shipped game and
// read back as a picture: the selected item (and the titles in its colour) must
// stand out from what lies right around its letters by a WCAG-like contrast of
// at least 4.5:1, and so must the items that are not selected. Set
// ZT_SCREENSHOT_DIR to keep the pictures as PNG files.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "GameDriver.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "game/MissionLogic.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

using Rgb = FrameGrab::Rgb;

Rgb toBytes(const D3Vector& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {byte(c.x), byte(c.y), byte(c.z)};
}

// Relative luminance of an sRGB colour, as the WCAG defines it.
double luminance(Rgb c) {
  auto lin = [](int v) {
    double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The letters drawn in one colour inside a band of rows, and how they stand
// out: bitmap glyphs are drawn unblended, so every letter pixel has exactly the
// text colour. The background is what lies within two pixels of a letter.
struct Reading {
  int letters = 0;
  double centreY = 0;
  double ratio = 0;  // text against its surroundings
};

Reading read(const FrameGrab& p, Rgb colour, int top, int bottom) {
  Reading r;
  std::vector<char> letter(static_cast<size_t>(p.width) * p.height, 0);
  top = std::max(top, 0);
  bottom = std::min(bottom, p.height);
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) == colour) {
        letter[static_cast<size_t>(y) * p.width + x] = 1;
        ++r.letters;
        r.centreY += y;
      }
  if (r.letters == 0) return r;
  r.centreY /= r.letters;
  std::vector<double> around;
  for (int y = std::max(top - 2, 0); y < std::min(bottom + 2, p.height); ++y)
    for (int x = 0; x < p.width; ++x) {
      if (letter[static_cast<size_t>(y) * p.width + x]) continue;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) {
          int u = x + dx, v = y + dy;
          near = p.contains(u, v) && letter[static_cast<size_t>(v) * p.width + u];
        }
      if (near) around.push_back(luminance(p.at(x, y)));
    }
  // Judged against the surroundings at the tenth percentile of contrast, so a
  // dark patch of art behind a few letters counts, not only the typical backdrop.
  double text = luminance(colour);
  std::vector<double> ratios;
  for (double l : around) ratios.push_back(contrast(text, l));
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 10, ratios.end());
  r.ratio = ratios[ratios.size() / 10];
  return r;
}

// One screen: how to get there from the previous one, which rows hold its
// menu text, how many items it cycles through, and its two text colours.
struct Screen {
  std::string name;
  std::function<void(GameDriver&)> open;
  int top, bottom;
  int items;  // selections to visit with the Down key (1: nothing to move)
  bool overlay;
};

const double kMinimumContrast = 4.5;

void backToStart(GameDriver& d) {
  d.menu().setMenuItem(GameDriver::kStartScreen);
  d.frames(2);
}

void openList(GameDriver& d, int item) {
  backToStart(d);
  d.chooseItem(item);
  d.frames(2);
}

// The first mission's level up to its briefing.
void openBriefing(GameDriver& d) {
  openList(d, GameDriver::kNewGame);
  d.chooseItem(1);
  ASSERT_TRUE(d.runUntil([&] { return d.menu().levelLoaded && d.menu().briefingPending; }, 500));
  d.frames(2);
}

void openPlay(GameDriver& d) {
  openBriefing(d);
  std::string why;
  ASSERT_TRUE(d.beginLevel(&why)) << why;
}

TEST(MenuContrastPlay, EverySelectedItemStandsOutOnItsScreen) {
  ScratchDir scratch;
  copyGameData();
  GameDriver d;
  d.start();
  d.frames(2);
  const int h = 480;
  const Screen screens[] = {
      {"start", [](GameDriver& g) { backToStart(g); }, h / 2 - 25, h, 5, false},
      {"new game list", [](GameDriver& g) { openList(g, 1); }, h / 2 - 25, h, 2, false},
      {"saved games list", [](GameDriver& g) { openList(g, 2); }, h / 2 - 25, h, 2, false},
      {"editor list", [](GameDriver& g) { openList(g, 3); }, h / 2 - 25, h, 5, false},
      {"credits", [](GameDriver& g) { openList(g, 4); }, h / 2 - 25, h, 1, false},
      {"briefing", openBriefing, 95, h, 1, true},
      {"pause",
       [](GameDriver& g) {
         openPlay(g);
         g.tap('p');
         g.frames(2);
       },
       h / 2 - 25, h, 2, true},
      {"success",
       [](GameDriver& g) {
         openPlay(g);
         // The two key locations count as reached: the real success screen follows.
         Objectives& o = g.missionLogic()->objectives;
         o.reachLocation = false;
         o.locationsDone = true;
         g.run(0.6);
       },
       h / 2 - 25, h, 2, true},
      {"game over",
       [](GameDriver& g) {
         openPlay(g);
         g.player()->blood = 0.0f;
         g.run(0.6);  // past the red flash of the loss
       },
       h / 2 - 25, h, 2, true},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    s.open(d);
    if (::testing::Test::HasFatalFailure()) return;
    GameMenu& gm = d.menu();
    Rgb selected = toBytes(s.overlay ? gm.overlayHighlightColour : gm.highlightColour);
    Rgb other = toBytes(s.overlay ? gm.overlayTextColour : gm.textColour);
    std::vector<double> rows;
    for (int i = 0; i < s.items; ++i) {
      if (i > 0) d.tapSpecial(GameDriver::kKeyDown);
      d.frame();
      FrameGrab p = FrameGrab::window();
      std::ostringstream name;
      name << s.name << " " << gm.selectedItem;
      p.keep(name.str());
      Reading mark = read(p, selected, s.top, s.bottom);
      ASSERT_GT(mark.letters, 40) << name.str() << ": no text in the selection colour";
      EXPECT_GE(mark.ratio, kMinimumContrast) << name.str() << ": selected item";
      rows.push_back(mark.centreY);
      Reading rest = read(p, other, s.top, s.bottom);
      if (rest.letters > 0) {
        EXPECT_GE(rest.ratio, kMinimumContrast) << name.str() << ": others";
      }
    }
    // The highlighted letters move with the selection: they are the selected item.
    // (A long list scrolls under a resting selection, so not every row differs.)
    if (s.items > 1) {
      auto [low, high] = std::minmax_element(rows.begin(), rows.end());
      EXPECT_GT(*high - *low, 20) << "the highlight never moved";
    }
  }
}

}  // namespace
