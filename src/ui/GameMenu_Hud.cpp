// GameMenu HUD and feedback: the blood and Zirpel Time bars with their numbers
// and the goals' progress, how far the bite zone is, the tint while Zirpel Time
// runs, and the red flash and sound when the insect loses blood.
#include <GL/freeglut.h>

#include "app/Platform.h"
#include "app/Util.h"
#include "game/Controls.h"
#include "game/CueLayout.h"
#include "game/MissionLogic.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "render/TargetCues.h"
#include "ui/GameMenu.h"
#include "ui/HudText.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {
// Where the HUD's words go: one line each under the bars (blood y 40 to 55, Zirpel
// Time below it), left-aligned with them. Beside the bar the blood number met the
// first timed message (centred, baseline 60) whenever that one was long.
const float kLinesX = 60.0f, kBloodTextY = 74.0f, kZirpelTimeY = 89.0f, kProgressY = 104.0f;
// The bite-zone line: centred above the insect (the middle of the view, where the
// player looks), below the timed messages (baselines 60 to 100) and in the upper
// half, which the red flash and the tint are judged by.
const float kZoneLineY = 130.0f;
// The Zirpel Time tint: a blue wash strong enough to tell at a glance that the
// world is slowed, light enough to leave the picture readable.
const float kTint[4] = {0.25f, 0.45f, 1.0f, 0.2f};

// White text with a dark shadow one pixel down and right, readable on any scene.
void shadowedText(Menu* menu, float x, float y, const std::string& text) {
  glColor3f(0.0f, 0.0f, 0.0f);
  menu->renderBitmapString(x + 1.0f, y + 1.0f, text, false);
  glColor3f(1.0f, 1.0f, 1.0f);
  menu->renderBitmapString(x, y, text, false);
}

// The same centred on x, in a colour of its own.
void shadowedCentre(Menu* menu, float x, float y, const std::string& text, const float rgb[3]) {
  glColor3f(0.0f, 0.0f, 0.0f);
  menu->renderBitmapStringCenter(x + 1.0f, y + 1.0f, text);
  glColor3fv(rgb);
  menu->renderBitmapStringCenter(x, y, text);
}

// The zone's own colour, as it is drawn round the human.
const float* zoneColour(const CueLayout::Zone& z) {
  return z.safe      ? TargetCues::kZoneSafe
         : z.unaware ? TargetCues::kZoneUnaware
                     : TargetCues::kZoneDeadly;
}
}  // namespace

void GameMenu::drawFeedback() {
  if (editingLevel || !hasPlayer()) return;
  SceneObject* player = levelLoader->players[0];
  double now = Platform::elapsedMs() / 1000.0;
  if (hurtFeedback.update(player->blood, now) && player->blood > 0.0f && hurtSoundIndex >= 0) {
    // A deadly touch has its own sound; the hurt sound is for losses one survives.
    player->sound.playSound(hurtSoundIndex, false);
  }
  // Both washes cover the whole window.
  const float w = static_cast<float>(Platform::windowWidth()),
              h = static_cast<float>(Platform::windowHeight());
  if (frameBulletTime != 1.0f && !controls->paused)
    drawPlate(0, 0, w, h, kTint[0], kTint[1], kTint[2], kTint[3]);
  float flash = hurtFeedback.flashAlpha(now);
  if (flash > 0.0f) drawPlate(0, 0, w, h, 0.9f, 0.0f, 0.0f, flash);
}

void GameMenu::drawHUD() {
  MissionLogic* ml = mission->logic;
  SceneObject* player = levelLoader->players[0];
  textMenu->showHUD(player->blood, ml->objectives.bloodAmount, static_cast<float>(bulletTimeUsed),
                    static_cast<float>(bulletTimeBudget));
  // The small font of the messages keeps the words clear of the bars.
  Menu* small = messageMenu ? messageMenu : textMenu;
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  small->beginTextBatch();
  shadowedText(small, kLinesX, kBloodTextY, HudText::bloodLine(player->blood, ml->objectives));
  shadowedText(small, kLinesX, kZirpelTimeY,
               HudText::zirpelTimeLine(bulletTimeUsed, bulletTimeBudget,
                                       frameBulletTime != 1.0f && !controls->paused));
  std::string progress = HudText::progressLine(ml->objectives, player->itemsFound);
  if (!progress.empty()) shadowedText(small, kLinesX, kProgressY, progress);
  small->endTextBatch();
  // Only in play: over the briefing, pause, success or game-over screen it would
  // stand among their lines.
  bool playing = missionStatus == -1 && !controls->paused && !briefingPending;
  const CueLayout::Zone* zone = playing ? CueLayout::nearest(shownZones) : nullptr;
  bool running = frameBulletTime != 1.0f && !controls->paused;
  double zirpelLeft = running ? bulletTimeBudget - bulletTimeUsed : -1.0;
  zoneReadout =
      zone ? HudText::zoneLine(zone->inside, zone->distance, zone->toward, camera->view, zirpelLeft)
           : "";
  if (zone) {
    bool warn = HudText::backOutNow(zone->inside, zirpelLeft);
    shadowedCentre(textMenu, Platform::windowWidth() / 2.0f, kZoneLineY, zoneReadout,
                   warn ? TargetCues::kZoneDeadly : zoneColour(*zone));
  }
  glPopAttrib();
}
