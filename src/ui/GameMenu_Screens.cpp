// GameMenu screens: the start screen, the three mission lists, credits, and the
// overlays the level frame puts over a running level (load, briefing, pause,
// success, game over, help). Each screen sets itself up once after a state change.
// Sections: drawing helpers; start screen; mission lists; credits; level overlays (load, briefing,
// pause); success and game over; help.
#include <GL/freeglut.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "app/Debug.h"
#include "app/Platform.h"
#include "app/Util.h"
#include "game/Controls.h"
#include "game/MissionLogic.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"
#include "world/TextFile.h"

namespace {
// Asked anew on every call and not kept, so a screen lays itself out for the size that Platform
// reports at that moment.
int winW() { return Platform::windowWidth(); }
int winH() { return Platform::windowHeight(); }
void colour(const D3Vector& c) { glColor3f(c.x, c.y, c.z); }

// Plates under menu text: the white screens lay a light one over the busy
// backdrop art, the overlays a dark one over the veiled level, so the selected
// item stands out from whatever lies behind it.
const float kLightPlate[4] = {1.0f, 1.0f, 1.0f, 0.75f};
const float kDarkPlate[4] = {0.0f, 0.0f, 0.0f, 0.6f};
// Plate margins around the text, in pixels: beside it, above a first baseline
// (the font's ascent and a little air) and below the last one.
const float kPlateSide = 16.0f, kPlateAbove = 26.0f, kPlateBelow = 12.0f;

// A confirmation on the success and game-over screens counts only after this
// long, so a click meant for the insect does not choose an item by itself.
const int kOutcomeInputDelayMs = 500;
}  // namespace

// ---- drawing helpers ----

void GameMenu::beginScreen() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  if (glIsEnabled(GL_LIGHTING)) {
    glDisable(GL_LIGHTING);
    lightingWasOn = true;
  }
}

// Closes the bracket: glPopAttrib brings back colour, blending, depth test, culling and texturing
// as they were at beginScreen. The helpers and screens can therefore leave such state changed
// while they draw.
void GameMenu::endScreen() {
  if (lightingWasOn) {
    glEnable(GL_LIGHTING);
    lightingWasOn = false;
  }
  glPopAttrib();
}

void GameMenu::drawOverlay(float r, float g, float b) {
  Util_PushOrtho(false, winW(), winH());
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glFrontFace(GL_CCW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(r, g, b, 0.5f);
  glBegin(GL_QUADS);
  glVertex2f(0.0f, 0.0f);
  glVertex2f(static_cast<float>(winW()), 0.0f);
  glVertex2f(static_cast<float>(winW()), static_cast<float>(winH()));
  glVertex2f(0.0f, static_cast<float>(winH()));
  glEnd();
  glDisable(GL_BLEND);
  Util_PopOrtho();
}

// Draws one blended rectangle from corner to corner in window pixels. Call it after the backdrop
// or veil and before the text, since with the depth test off the later drawing covers the earlier.
// It does not switch its GL state back, so it too belongs between beginScreen and endScreen.
void GameMenu::drawPlate(float x0, float y0, float x1, float y1, float r, float g, float b,
                         float a) {
  if (!Platform::glutReady()) return;
  Util_PushOrtho(true, winW(), winH());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  // With culling off the rectangle shows whichever way its corners wind under the projection in
  // use.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(r, g, b, a);
  glRectf(x0, y0, x1, y1);
  Util_PopOrtho();
}

// ---- start screen ----

void GameMenu::showStartScreen() {
  if (!screenInitialised) {
    state = 0;
    selectedItem = 1;
    maxItem = 5;
    minItem = 1;  // no entry above START GAME
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The camera is reset before its position is read, because the backdrop is placed relative to
    // it: 0.45 below and one unit ahead along negative z. The lists, credits and load screen draw
    // this same backgroundObject without placing it, so they rely on this set-up.
    camera->resetCamera(D3Vector(0, 0, 0), D3Vector(0, 0, -1), D3Vector(0, 1, 0));
    camera->setRotation(D3Vector(0, 0, 0));
    Texture::ChangeFilter(1);
    D3Vector p = camera->getPosition();
    D3Vector at(p.x, p.y - 0.45f, p.z - 1.0f);
    backgroundObject->init(backgroundModel, backgroundTexture, &at, 0.05f);
    screenInitialised = true;
    // The flag is cleared first, so a later return to this screen does not repeat the notice.
    // recoveryMarks[i] belongs to missions[i], so the marks must not outnumber the missions.
    if (recoveryNoticePending) {
      recoveryNoticePending = false;
      for (size_t i = 0; i < recoveryMarks.size(); ++i)
        if (recoveryMarks[i])
          messageMenu->addMessage("Unsaved editor work found for " + mission->missions[i].name +
                                  " (see EDITOR)");
    }
  }
  beginScreen();
  static const char* items[] = {"START GAME", "LOAD GAME", "EDITOR", "CREDITS", "QUIT"};
  int w = winW(), h = winH();
  // One reference width fixes the left edge for the whole column, so the items are left-aligned
  // and not centred one by one. A width of 100 in an 800 pixel window puts them at x = 350.
  float x = w / 2 - textMenu->returnBitmapWidth("START DEMO") / 2.0f;
  // The backdrop first, so the plate and the items lie over its art.
  backgroundObject->render_glcmd(0);
  float widest = 0.0f;
  for (const char* item : items) widest = std::max(widest, textMenu->returnBitmapWidth(item));
  // The factor 4 is the fifth item's row and must follow the number of items. In a window 600 high
  // the baselines run from 300 to 460 and the plate from 274 to 472.
  drawPlate(x - kPlateSide, h / 2 - kPlateAbove, x + widest + kPlateSide,
            h / 2 + 40 * 4 + kPlateBelow, kLightPlate[0], kLightPlate[1], kLightPlate[2],
            kLightPlate[3]);
  for (int i = 0; i < 5; ++i) {
    colour(selectedItem == i + 1 ? highlightColour : textColour);
    textMenu->renderBitmapString(x, static_cast<float>(h / 2 + 40 * i), items[i], false);
  }
  // Timed messages (unsaved editor work found) on a plate over the title art.
  if (messagesOn && messageMenu) {
    // Runs before the list is tested and counted, so the plate is sized for the messages that
    // remain.
    messageMenu->removeMessage(3000);
    if (!messageMenu->messages.empty()) {
      // Each message adds 20 pixels to the plate: three of them put its lower edge at 60 + 60 - 10
      // = 110.
      drawPlate(40, 42, static_cast<float>(w - 40),
                60 + 20 * static_cast<float>(messageMenu->messages.size()) - 10, kLightPlate[0],
                kLightPlate[1], kLightPlate[2], kLightPlate[3]);
      colour(textColour);
      messageMenu->showMessage();
    }
  }
  endScreen();
  camera->render();
}

// ---- mission lists ----

void GameMenu::showStartGame() {
  if (!screenInitialised) {
    mission->menuMissions.clear();
    mission->menuIndices.clear();
    mission->unlockedMissions.clear();
    mission->unlockedIndices.clear();
    for (size_t i = 0; i < mission->missions.size(); ++i) {
      const mis& m = mission->missions[i];
      if (m.campaign != "ZIRPEL TROX" || m.saved) continue;
      mission->menuMissions.push_back(m);
      mission->menuIndices.push_back(static_cast<int>(i));
      if (m.unlocked) {
        mission->unlockedMissions.push_back(m);
        mission->unlockedIndices.push_back(static_cast<int>(i));
      }
    }
    // Must be set before handleListChoice, which picks the first selection from maxItem and then
    // marks the screen as initialised. Locked missions are drawn but do not count here.
    maxItem = static_cast<int>(mission->unlockedMissions.size());
  }
  handleListChoice(1);
  // The choice may have left this screen for the main menu or a level; drawing the list then would
  // put it over the new state.
  if (state != 1) return;
  drawList(static_cast<int>(mission->menuMissions.size()), textMenu->returnBitmapWidth("LEVEL 20"),
           1);
}

// Lists the unlocked missions of every campaign except the new-map file. It refills the same
// unlocked lists that showStartGame uses, so they must be rebuilt on entry or a row would lead to
// the wrong mission. The rows appear in reverse, the last record on top.
void GameMenu::showSavedGames() {
  if (!screenInitialised) {
    mission->unlockedMissions.clear();
    mission->unlockedIndices.clear();
    for (size_t i = 0; i < mission->missions.size(); ++i) {
      const mis& m = mission->missions[i];
      if (!m.unlocked || m.map == "Data/Level/newmap.txt") continue;
      mission->unlockedMissions.push_back(m);
      mission->unlockedIndices.push_back(static_cast<int>(i));
    }
    maxItem = static_cast<int>(mission->unlockedMissions.size());
  }
  handleListChoice(2);
  if (state != 2) return;
  drawList(static_cast<int>(mission->unlockedMissions.size()),
           textMenu->returnBitmapWidth("MAIN MENU"), 2);
}

// Offers every mission, locked or not, in record order, so entry k is simply missions[k - 1] and
// needs no index list. findRecoveries runs at set-up, before drawList reads the marks for unsaved
// work.
void GameMenu::showEditor() {
  if (!screenInitialised) {
    maxItem = static_cast<int>(mission->missions.size());
    findRecoveries();
  }
  handleListChoice(3);
  if (state != 3) return;
  drawList(static_cast<int>(mission->missions.size()), textMenu->returnBitmapWidth("MAIN MENU"), 3);
}

// Shared by the three lists: sets up the selection on the first call, then acts on Enter. The
// caller must have filled its lists and maxItem first. Item 0 is MAIN MENU, and items from 1 up
// are missions. On return the caller has to check state, since a choice can change it.
void GameMenu::handleListChoice(int screen) {
  if (!screenInitialised) {
    // With nothing to choose the selection rests on MAIN MENU; a locked first
    // entry passes the selection on to the next one that can be chosen.
    selectedItem = maxItem < 1 ? maxItem : 1;
    if (!isSelectable(selectedItem)) {
      selectedItem = 0;
      goDown();
    }
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    listMode = true;
    screenInitialised = true;
  }
  if (!(enterPressed && listMode)) return;
  // This check also guards the indexing below. A choice from 1 to maxItem stays inside
  // menuIndices, because the unlocked missions are a part of the menu's, and inside
  // unlockedIndices, whose size is maxItem on the second list.
  if (selectedItem > maxItem || selectedItem < 0 || !isSelectable(selectedItem)) {
    enterPressed = false;  // no such entry: a locked or missing mission never starts
    return;
  }
  // listChoice is read only after this call, not straight from an earlier frame.
  changeMenuItem();
  if (listChoice == 0) {
    listMode = false;
    setMenuItem(0);
    return;
  }
  int k = listChoice;
  int index;
  if (screen == 1) {
    index = mission->menuIndices[k - 1];
  } else if (screen == 2) {
    // Mirrors the reversed order in drawList. With five entries, choice 1 reads index 4, the
    // record shown in the top row; choice 5 reads index 0.
    index = mission->unlockedIndices[mission->unlockedIndices.size() - k];
  } else {
    // Set before startLevel is called; showHelp also reads this flag to pick the editor's key
    // list.
    editingLevel = true;
    index = k - 1;
    controls->setCtrlMode(4);
  }
  // Takes a position in mission->missions, not a row number, hence the translation above.
  startLevel(index);
}

// Draws a window of the list around the selection, then MAIN MENU beneath it. At most 2 *
// listWindow + 1 rows are shown, so a listWindow of 3 gives up to seven. An empty list leaves MAIN
// MENU alone. The row order for each screen must match the index lookup in handleListChoice.
void GameMenu::drawList(int count, float referenceWidth, int screen) {
  beginScreen();
  backgroundObject->render_glcmd(0);
  int w = winW(), h = winH();
  float x = w / 2 - referenceWidth / 2.0f;
  int first = listWindowStart(selectedItem, listWindow, count);
  struct Row {
    std::string text;
    bool grey;
  };
  std::vector<Row> rows;
  for (int e = first; e < count && static_cast<int>(rows.size()) < 2 * listWindow + 1; ++e) {
    if (screen == 1)
      rows.push_back({mission->menuMissions[e].name, !mission->menuMissions[e].unlocked});
    else if (screen == 2)
      rows.push_back({mission->unlockedMissions[count - 1 - e].name, false});
    else
      rows.push_back(
          {mission->missions[e].name +
               (e < static_cast<int>(recoveryMarks.size()) && recoveryMarks[e] ? "  (unsaved work)"
                                                                               : ""),
           false});
  }
  // Starts from MAIN MENU because that line is drawn even when there are no rows; the plate must
  // cover it as well as the longest name.
  float widest = textMenu->returnBitmapWidth("MAIN MENU");
  for (const Row& r : rows) widest = std::max(widest, textMenu->returnBitmapWidth(r.text));
  // MAIN MENU stands one step below the last row, so the height uses the row count without
  // subtracting one. Three rows in a window 600 high put it at 420 and the plate's edge at 432.
  drawPlate(x - kPlateSide, h / 2 - kPlateAbove, x + widest + kPlateSide,
            h / 2 + 40 * static_cast<float>(rows.size()) + kPlateBelow, kLightPlate[0],
            kLightPlate[1], kLightPlate[2], kLightPlate[3]);
  // row counts places on the screen, while the selection counts entries of the whole list from 1.
  // With first at 4, the row at place 2 is item 7. Grey is tested before the selection, so a
  // locked row is not highlighted.
  int row = 0;
  for (const Row& r : rows) {
    if (r.grey)
      glColor3f(0.4f, 0.4f, 0.4f);
    else
      colour(selectedItem == first + row + 1 ? highlightColour : textColour);
    textMenu->renderBitmapString(x, static_cast<float>(h / 2 + 40 * row), r.text, false);
    ++row;
  }
  colour(selectedItem == 0 ? highlightColour : textColour);
  textMenu->renderBitmapString(x, static_cast<float>(h / 2 + 40 * row), "MAIN MENU", false);
  endScreen();
  camera->render();
}

// ---- credits ----

void GameMenu::showCredits() {
  if (!screenInitialised) {
    state = 4;
    selectedItem = 0;
    maxItem = 0;
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    screenInitialised = true;
  }
  beginScreen();
  int w = winW(), h = winH();
  static const char* lines[] = {"ZIRPEL TROX - written by the Zirpel Trox team",
                                "Thanks for playing, little bloodsucker!"};
  backgroundObject->render_glcmd(0);
  float widest =
      std::max(textMenu->returnBitmapWidth(lines[0]), textMenu->returnBitmapWidth(lines[1]));
  // Covers three baselines 40 pixels apart: the two lines of text and MAIN MENU at h / 2 + 80.
  drawPlate(w / 2 - widest / 2 - kPlateSide, h / 2 - kPlateAbove, w / 2 + widest / 2 + kPlateSide,
            h / 2 + 80 + kPlateBelow, kLightPlate[0], kLightPlate[1], kLightPlate[2],
            kLightPlate[3]);
  colour(textColour);
  textMenu->renderBitmapStringCenter(w / 2, h / 2, lines[0]);
  textMenu->renderBitmapStringCenter(w / 2, h / 2 + 40, lines[1]);
  colour(highlightColour);
  textMenu->renderBitmapStringCenter(w / 2, h / 2 + 80, "MAIN MENU");
  endScreen();
  camera->render();
}

// ---- level overlays (load, briefing, pause) ----

void GameMenu::showLoadScreen() {
  if (!screenInitialised) {
    selectedItem = 0;
    maxItem = 0;
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    screenInitialised = true;
  }
  beginScreen();
  backgroundObject->render_glcmd(0);
  glFrontFace(GL_CCW);
  glDisable(GL_TEXTURE_2D);
  glPushMatrix();
  glTranslatef(0.0f, -0.35f, 0.0f);
  colour(highlightColour);
  // The left edge is fixed at -0.15, so progress 0 already shows a stub 0.05 wide. Progress 0.5
  // ends the bar at 0.025, and progress 1 at 0.15, level with the left edge on the other side.
  float right = loadProgress * 0.25f - 0.1f;
  glBegin(GL_QUADS);
  glVertex3f(-0.15f, 0.2f, -0.9f);
  glVertex3f(right, 0.2f, -0.9f);
  glVertex3f(right, 0.225f, -0.9f);
  glVertex3f(-0.15f, 0.225f, -0.9f);
  glEnd();
  glPopMatrix();
  glFrontFace(GL_CW);
  endScreen();
}

// Needs a valid missionIndex, which is used unchecked. It keeps no set-up: briefingPending is
// worked out anew on each call and stays true while there is text and Enter is not pressed. A
// mission without a briefing clears it at once. The call that clears it still draws the screen.
void GameMenu::showBriefing() {
  const mis& record = mission->missions[missionIndex];
  briefingPending = !record.briefing.empty();
  listMode = true;
  if (enterPressed) briefingPending = false;
  beginScreen();
  drawOverlay(0.0f, 0.0f, 0.0f);
  int w = winW();
  std::string title = record.campaign + " - " + record.name;
  float widest = std::max(textMenu->returnBitmapWidth(title),
                          textMenu->returnBitmapWidth("PRESS ENTER TO CONTINUE"));
  for (const std::string& line : record.briefing)
    widest = std::max(widest, textMenu->returnBitmapWidth(line));
  drawPlate(w / 2 - widest / 2 - kPlateSide, 120 - kPlateAbove, w / 2 + widest / 2 + kPlateSide,
            160 + 40 * static_cast<float>(record.briefing.size()) + kPlateBelow, kDarkPlate[0],
            kDarkPlate[1], kDarkPlate[2], kDarkPlate[3]);
  colour(overlayHighlightColour);
  textMenu->renderBitmapStringCenter(w / 2, 120, title);
  colour(overlayTextColour);
  // Declared outside the loop because its final value places the prompt under the text: three
  // lines stand at 160, 200 and 240, the prompt at 280.
  size_t i = 0;
  for (; i < record.briefing.size(); ++i)
    textMenu->renderBitmapStringCenter(w / 2, 160 + 40 * i, record.briefing[i]);
  colour(overlayHighlightColour);
  textMenu->renderBitmapStringCenter(w / 2, 160 + 40 * i, "PRESS ENTER TO CONTINUE");
  endScreen();
}

// Item 1 continues and item 0 leads to the main menu. Leaving for the menu returns before any
// drawing, while continuing lifts the pause and still draws the overlay for this call.
void GameMenu::showPause() {
  if (!screenInitialised) {
    selectedItem = 1;
    maxItem = 1;
    listMode = true;
    screenInitialised = true;
  }
  if (enterPressed && listMode) {
    changeMenuItem();
    if (listChoice == 0) {
      listMode = false;
      setMenuItem(0);
      return;
    }
    controls->doPause(false);
    controls->unsetCtrlMode();
  }
  beginScreen();
  drawOverlay(0.0f, 0.0f, 0.0f);
  int w = winW(), h = winH();
  float widest =
      std::max(textMenu->returnBitmapWidth("CONTINUE"), textMenu->returnBitmapWidth("MAIN MENU"));
  drawPlate(w / 2 - widest / 2 - kPlateSide, h / 2 - kPlateAbove, w / 2 + widest / 2 + kPlateSide,
            h / 2 + 80 + kPlateBelow, kDarkPlate[0], kDarkPlate[1], kDarkPlate[2], kDarkPlate[3]);
  colour(overlayTextColour);
  textMenu->renderBitmapStringCenter(w / 2, h / 2, "*PAUSE*");
  float x = w / 2 - textMenu->returnBitmapWidth("MAIN MENU") / 2.0f;
  colour(selectedItem == 1 ? overlayHighlightColour : overlayTextColour);
  textMenu->renderBitmapString(x, h / 2 + 40, "CONTINUE", false);
  colour(selectedItem == 0 ? overlayHighlightColour : overlayTextColour);
  textMenu->renderBitmapString(x, h / 2 + 80, "MAIN MENU", false);
  endScreen();
}

// ---- success and game over ----

void GameMenu::unlockNextMission() {
  nextLevelFound = false;
  if (missionIndex < 0 || missionIndex >= static_cast<int>(mission->missions.size())) return;
  mis c = mission->missions[missionIndex];
  if (!c.hasNextLevel) return;
  for (size_t i = 0; i < mission->missions.size(); ++i) {
    mis& r = mission->missions[i];
    if (r.file != c.nextLevel) continue;
    if (!r.unlocked) {
      r.unlocked = true;
      // The unlock is played on in this run either way; only a stored one is
      // announced as such, and a failed one is said on the screen.
      if (!TextFile::isDataPath(c.nextLevel)) {
        log.text << "GameMenu: refusing to write a mission outside Data/: " << c.nextLevel;
        log.ErrLog();
        if (messageMenu) messageMenu->addMessage("Progress NOT saved: " + c.nextLevel);
      } else if (!mission->save_mis(c.nextLevel, &r)) {
        if (messageMenu) messageMenu->addMessage("Progress NOT saved: " + c.nextLevel);
      } else {
        std::cout << "unlocked map" << std::endl;
      }
    }
    missionIndex = static_cast<int>(i);
    nextLevelFound = true;
    return;
  }
}

void GameMenu::showSuccess() {
  if (!screenInitialised) {
    unlockNextMission();
    selectedItem = maxItem = nextLevelFound ? 1 : 0;
    listMode = gameOverShown = successShown = true;
    enterPressed = false;
    blockInput(kOutcomeInputDelayMs);
    screenInitialised = true;
  }
  if (inputBlocked()) enterPressed = false;
  if (enterPressed && listMode) {
    changeMenuItem();
    if (listChoice == 0) {
      listMode = false;
      setMenuItem(0);
      return;
    }
    listMode = false;
    startLevel(missionIndex);  // the next mission, found by the set-up above
    return;
  }
  beginScreen();
  drawOverlay(0.0f, 0.0f, 0.0f);
  int w = winW(), h = winH();
  float widest = textMenu->returnBitmapWidth(
      nextLevelFound ? "*WELL DONE! STILL THIRSTY?*" : "*CONGRATULATIONS YOU HAVE FINISHED*");
  drawPlate(w / 2 - widest / 2 - kPlateSide, h / 2 - kPlateAbove, w / 2 + widest / 2 + kPlateSide,
            h / 2 + 80 + kPlateBelow, kDarkPlate[0], kDarkPlate[1], kDarkPlate[2], kDarkPlate[3]);
  colour(overlayTextColour);
  if (nextLevelFound) {
    textMenu->renderBitmapStringCenter(w / 2, h / 2, "*WELL DONE! STILL THIRSTY?*");
    colour(selectedItem == 1 ? overlayHighlightColour : overlayTextColour);
    textMenu->renderBitmapStringCenter(w / 2, h / 2 + 40, "START NEXT LEVEL");
  } else {
    textMenu->renderBitmapStringCenter(w / 2, h / 2, "*CONGRATULATIONS YOU HAVE FINISHED*");
    textMenu->renderBitmapStringCenter(w / 2, h / 2 + 40, "*ZIRPEL TROX*");
  }
  colour(selectedItem == 0 ? overlayHighlightColour : overlayTextColour);
  textMenu->renderBitmapStringCenter(w / 2, h / 2 + 80, "MAIN MENU");
  endScreen();
}

// Works like showSuccess, with the same input delay, but leaves missionIndex alone, so RESTART
// starts the mission that was just lost. RESTART is item 1 and preselected.
void GameMenu::showGameOver() {
  if (!screenInitialised) {
    selectedItem = 1;
    maxItem = 1;
    listMode = true;
    gameOverShown = true;
    enterPressed = false;
    blockInput(kOutcomeInputDelayMs);
    screenInitialised = true;
  }
  if (inputBlocked()) enterPressed = false;
  if (enterPressed && listMode) {
    changeMenuItem();
    if (listChoice == 0) {
      listMode = false;
      setMenuItem(0);
      return;
    }
    std::cout << "restart" << std::endl;
    listMode = false;
    startLevel(missionIndex);  // the same mission, set up as at its first start
    std::cout << "here" << std::endl;
    return;
  }
  beginScreen();
  drawOverlay(0.8f, 0.0f, 0.0f);
  int w = winW(), h = winH();
  float widest = textMenu->returnBitmapWidth("*TINY, MEAN AND DEAD*");
  // Four baselines from h / 2 to h / 2 + 120, one step more than the success screen, because the
  // verdict takes two lines above the two items.
  drawPlate(w / 2 - widest / 2 - kPlateSide, h / 2 - kPlateAbove, w / 2 + widest / 2 + kPlateSide,
            h / 2 + 120 + kPlateBelow, kDarkPlate[0], kDarkPlate[1], kDarkPlate[2], kDarkPlate[3]);
  colour(overlayTextColour);
  // What killed the insect, above the verdict, so a player knows what to avoid.
  std::string reason = lossReason();
  if (!reason.empty()) textMenu->renderBitmapStringCenter(w / 2, h / 2 - 40, reason);
  textMenu->renderBitmapStringCenter(w / 2, h / 2, "*TINY, MEAN AND DEAD*");
  textMenu->renderBitmapStringCenter(w / 2, h / 2 + 40, "*GAME OVER*");
  float x = w / 2 - textMenu->returnBitmapWidth("MAIN MENU") / 2.0f;
  colour(selectedItem == 1 ? overlayHighlightColour : overlayTextColour);
  textMenu->renderBitmapString(x, h / 2 + 80, "RESTART", false);
  colour(selectedItem == 0 ? overlayHighlightColour : overlayTextColour);
  textMenu->renderBitmapString(x, h / 2 + 120, "MAIN MENU", false);
  endScreen();
}

// ---- help ----

void GameMenu::showHelp() {
  if (!helpMenu) return;
  static const char* play[] = {"HELP: ",
                               "AWSD: left/forward/back/right",
                               "B & F: activate Zirpel Time(Fly mode)",
                               "SPACE: land/start",
                               "LEFT MOUSE BUTTON: fly up/start",
                               "RIGHT MOUSE BUTTON: fly down",
                               "R: zoom in/out",
                               "G: reset position",
                               "1: toggle fullscreen",
                               "2: toggle freecam",
                               "3: toggle light",
                               "5: actioncam on(off",
                               "6: dynamic cam on(off",
                               "7: soft focus motionblur on(off",
                               "FKEYS: graphic options",
                               "P: pause game",
                               "delete: return to main menu",
                               "ESC: quit game"};
  static const char* edit[] = {"EDITOR HELP: ",
                               "AWSD: move obj left/forward/back/right",
                               "B: move slower",
                               "R/F: move up/down",
                               "SHIFT + R/F: scale up/down",
                               "LEFT MOUSE BUTTON: decrease camdist",
                               "RIGHT MOUSE BUTTON: editor submenu",
                               "SHIFT + LMB: increase camdist",
                               "Q: modelrotation left",
                               "E: modelrotation right",
                               "SHIFT + Q: rotate 90deg left",
                               "SHIFT + E: rotate 90deg right",
                               "TAB: change obj",
                               "Y: move to 0Y",
                               "G: move to 0/0/0",
                               "T: reset values",
                               "X/C: change perspective",
                               "H: toggle forceboxes",
                               "(SHIFT) + U/I/O/J/K/L: modify forceboxes",
                               "V: toggle CD",
                               "1: toggle fullscreen",
                               "2: toggle freecam",
                               "3: toggle light",
                               "4: toggle editor control mode"};
  // Lighting off and a colour of its own: over the pause, the game-over veil or a
  // lit level the lines read alike, whatever the HUD or the light left current.
  beginScreen();
  // A dark plate under the lines: over a light wallpaper white text alone is unreadable.
  // (The editor's lines stand at the right edge, play's at the left.)
  const size_t lines =
      editingLevel ? sizeof(edit) / sizeof(edit[0]) : sizeof(play) / sizeof(play[0]);
  // The start values 60 and 80 must match the first baselines in the loops below, and 15 is their
  // line step. The 18 play lines end at 80 + 15 * 17 = 335, so the plate ends at 339, with 4
  // pixels left for descenders.
  const float top = editingLevel ? 60 : 80, bottom = top + 15 * (lines - 1) + 4;
  if (editingLevel)
    drawPlate(winW() - 345, top - 14, winW() - 50, bottom, 0, 0, 0, 0.6f);
  else
    drawPlate(50, top - 14, 345, bottom, 0, 0, 0, 0.6f);
  colour(overlayTextColour);
  // The last argument differs between the two loops: true goes with the plate at the right edge,
  // false with the one at the left. Change a side in both places.
  if (editingLevel) {
    for (size_t i = 0; i < sizeof(edit) / sizeof(edit[0]); ++i)
      helpMenu->renderBitmapString(60, 60 + 15 * i, edit[i], true);
  } else {
    for (size_t i = 0; i < sizeof(play) / sizeof(play[0]); ++i)
      helpMenu->renderBitmapString(60, 80 + 15 * i, play[i], false);
  }
  endScreen();
}
