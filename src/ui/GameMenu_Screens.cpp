// GameMenu screens: the start screen, the three mission lists, credits, and the
// overlays the level frame puts over a running level (load, briefing, pause,
// success, game over, help). Each screen sets itself up once after a state change.
#include <GL/freeglut.h>

#include <iostream>

#include "Camera.h"
#include "Controls.h"
#include "Debug.h"
#include "GameMenu.h"
#include "LevelLoader.h"
#include "Menu.h"
#include "Mission.h"
#include "Platform.h"
#include "SceneObject.h"
#include "TextFile.h"
#include "Texture.h"
#include "Util.h"

namespace {
int winW() { return Platform::windowWidth(); }
int winH() { return Platform::windowHeight(); }
void colour(const D3Vector& c) { glColor3f(c.x, c.y, c.z); }

}  // namespace

void GameMenu::beginScreen() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  if (glIsEnabled(GL_LIGHTING)) {
    glDisable(GL_LIGHTING);
    lightingWasOn = true;
  }
}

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

void GameMenu::showStartScreen() {
  if (!screenInitialised) {
    state = 0;
    selectedItem = 1;
    maxItem = 5;
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    camera->resetCamera(D3Vector(0, 0, 0), D3Vector(0, 0, -1), D3Vector(0, 1, 0));
    camera->setRotation(D3Vector(0, 0, 0));
    Texture::ChangeFilter(1);
    D3Vector p = camera->getPosition();
    D3Vector at(p.x, p.y - 0.45f, p.z - 1.0f);
    backgroundObject->init(backgroundModel, backgroundTexture, &at, 0.05f);
    screenInitialised = true;
  }
  beginScreen();
  static const char* items[] = {"START GAME", "LOAD GAME", "EDITOR", "CREDITS", "QUIT"};
  int w = winW(), h = winH();
  float x = w / 2 - textMenu->returnBitmapWidth("START DEMO") / 2.0f;
  for (int i = 0; i < 5; ++i) {
    colour(selectedItem == i + 1 ? highlightColour : textColour);
    textMenu->renderBitmapString(x, static_cast<float>(h / 2 + 40 * i), items[i], false);
  }
  backgroundObject->render_glcmd(0);
  endScreen();
  camera->render();
}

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
    maxItem = static_cast<int>(mission->unlockedMissions.size());
  }
  handleListChoice(1);
  if (state != 1) return;
  drawList(static_cast<int>(mission->menuMissions.size()), textMenu->returnBitmapWidth("LEVEL 20"),
           1);
}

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

void GameMenu::showEditor() {
  if (!screenInitialised) maxItem = static_cast<int>(mission->missions.size());
  handleListChoice(3);
  if (state != 3) return;
  drawList(static_cast<int>(mission->missions.size()), textMenu->returnBitmapWidth("MAIN MENU"), 3);
}

void GameMenu::handleListChoice(int screen) {
  if (!screenInitialised) {
    // With nothing to choose the selection rests on MAIN MENU.
    selectedItem = maxItem < 1 ? maxItem : 1;
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    listMode = true;
    screenInitialised = true;
  }
  if (!(enterPressed && listMode)) return;
  if (selectedItem > maxItem || selectedItem < 0) {
    enterPressed = false;  // no such entry: a locked or missing mission never starts
    return;
  }
  changeMenuItem();
  if (listChoice == 0) {
    listMode = false;
    setMenuItem(0);
    return;
  }
  int k = listChoice;
  if (screen == 1) {
    missionIndex = mission->menuIndices[k - 1];
  } else if (screen == 2) {
    missionIndex = mission->unlockedIndices[mission->unlockedIndices.size() - k];
  } else {
    editingLevel = true;
    missionIndex = k - 1;
    controls->setCtrlMode(4);
  }
  setMenuItem(6);
}

void GameMenu::drawList(int count, float referenceWidth, int screen) {
  beginScreen();
  backgroundObject->render_glcmd(0);
  int w = winW(), h = winH();
  float x = w / 2 - referenceWidth / 2.0f;
  int first = listWindowStart(selectedItem, listWindow, count);
  int row = 0;
  for (int e = first; e < count && row < 2 * listWindow + 1; ++e, ++row) {
    std::string text;
    bool grey = false;
    if (screen == 1) {
      text = mission->menuMissions[e].name;
      grey = !mission->menuMissions[e].unlocked;
    } else if (screen == 2) {
      text = mission->unlockedMissions[count - 1 - e].name;
    } else {
      text = mission->missions[e].name;
    }
    if (grey)
      glColor3f(0.4f, 0.4f, 0.4f);
    else
      colour(selectedItem == e + 1 ? highlightColour : textColour);
    textMenu->renderBitmapString(x, static_cast<float>(h / 2 + 40 * row), text, false);
  }
  colour(selectedItem == 0 ? highlightColour : textColour);
  textMenu->renderBitmapString(x, static_cast<float>(h / 2 + 40 * row), "MAIN MENU", false);
  endScreen();
  camera->render();
}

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
  colour(textColour);
  textMenu->renderBitmapStringCenter(w / 2, h / 2, "ZIRPEL TROX - written by the Zirpel Trox team");
  textMenu->renderBitmapStringCenter(w / 2, h / 2 + 40, "Thanks for playing, little bloodsucker!");
  colour(highlightColour);
  textMenu->renderBitmapStringCenter(w / 2, h / 2 + 80, "MAIN MENU");
  backgroundObject->render_glcmd(0);
  endScreen();
  camera->render();
}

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

void GameMenu::showBriefing() {
  const mis& record = mission->missions[missionIndex];
  briefingPending = !record.briefing.empty();
  listMode = true;
  if (enterPressed) briefingPending = false;
  beginScreen();
  drawOverlay(0.0f, 0.0f, 0.0f);
  int w = winW();
  colour(highlightColour);
  textMenu->renderBitmapStringCenter(w / 2, 120, record.campaign + " - " + record.name);
  colour(overlayTextColour);
  size_t i = 0;
  for (; i < record.briefing.size(); ++i)
    textMenu->renderBitmapStringCenter(w / 2, 160 + 40 * i, record.briefing[i]);
  colour(highlightColour);
  textMenu->renderBitmapStringCenter(w / 2, 160 + 40 * i, "PRESS ENTER TO CONTINUE");
  endScreen();
}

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
  colour(overlayTextColour);
  textMenu->renderBitmapStringCenter(w / 2, h / 2, "*PAUSE*");
  float x = w / 2 - textMenu->returnBitmapWidth("MAIN MENU") / 2.0f;
  colour(selectedItem == 1 ? highlightColour : overlayTextColour);
  textMenu->renderBitmapString(x, h / 2 + 40, "CONTINUE", false);
  colour(selectedItem == 0 ? highlightColour : overlayTextColour);
  textMenu->renderBitmapString(x, h / 2 + 80, "MAIN MENU", false);
  endScreen();
}

void GameMenu::showSuccess() {
  if (!screenInitialised) {
    nextLevelFound = false;
    if (missionIndex >= 0 && missionIndex < static_cast<int>(mission->missions.size())) {
      mis c = mission->missions[missionIndex];
      if (c.hasNextLevel) {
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
          break;
        }
      }
    }
    selectedItem = maxItem = nextLevelFound ? 1 : 0;
    listMode = gameOverShown = successShown = true;
    screenInitialised = true;
  }
  if (enterPressed && listMode) {
    changeMenuItem();
    if (listChoice == 0) {
      listMode = false;
      setMenuItem(0);
      return;
    }
    listMode = false;
    std::cout << "Garbage Collector at work ;-)" << std::endl;
    GMGC();
    resetLevel();
    setMenuItem(6);
    return;
  }
  beginScreen();
  drawOverlay(0.0f, 0.0f, 0.0f);
  int w = winW(), h = winH();
  colour(overlayTextColour);
  if (nextLevelFound) {
    textMenu->renderBitmapStringCenter(w / 2, h / 2, "*WELL DONE! STILL THIRSTY?*");
    colour(selectedItem == 1 ? highlightColour : overlayTextColour);
    textMenu->renderBitmapStringCenter(w / 2, h / 2 + 40, "START NEXT LEVEL");
  } else {
    textMenu->renderBitmapStringCenter(w / 2, h / 2, "*CONGRATULATIONS YOU HAVE FINISHED*");
    textMenu->renderBitmapStringCenter(w / 2, h / 2 + 40, "*ZIRPEL TROX*");
  }
  colour(selectedItem == 0 ? highlightColour : overlayTextColour);
  textMenu->renderBitmapStringCenter(w / 2, h / 2 + 80, "MAIN MENU");
  endScreen();
}

void GameMenu::showGameOver() {
  if (!screenInitialised) {
    selectedItem = 1;
    maxItem = 1;
    listMode = true;
    gameOverShown = true;
    screenInitialised = true;
  }
  if (enterPressed && listMode) {
    changeMenuItem();
    if (listChoice == 0) {
      listMode = false;
      setMenuItem(0);
      return;
    }
    std::cout << "restart" << std::endl;
    listMode = false;
    std::cout << "Garbage Collector at work ;-)" << std::endl;
    GMGC();
    resetLevel();
    setMenuItem(6);
    std::cout << "here" << std::endl;
    return;
  }
  beginScreen();
  drawOverlay(0.8f, 0.0f, 0.0f);
  int w = winW(), h = winH();
  colour(overlayTextColour);
  textMenu->renderBitmapStringCenter(w / 2, h / 2, "*TINY, MEAN AND DEAD*");
  textMenu->renderBitmapStringCenter(w / 2, h / 2 + 40, "*GAME OVER*");
  float x = w / 2 - textMenu->returnBitmapWidth("MAIN MENU") / 2.0f;
  if (selectedItem == 1)
    glColor3f(0.3f, 0.0f, 0.0f);
  else
    colour(overlayTextColour);
  textMenu->renderBitmapString(x, h / 2 + 80, "RESTART", false);
  if (selectedItem == 0)
    glColor3f(0.3f, 0.0f, 0.0f);
  else
    colour(overlayTextColour);
  textMenu->renderBitmapString(x, h / 2 + 120, "MAIN MENU", false);
  endScreen();
}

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
  if (editingLevel) {
    for (size_t i = 0; i < sizeof(edit) / sizeof(edit[0]); ++i)
      helpMenu->renderBitmapString(60, 60 + 15 * i, edit[i], true);
  } else {
    for (size_t i = 0; i < sizeof(play) / sizeof(play[0]); ++i)
      helpMenu->renderBitmapString(60, 80 + 15 * i, play[i], false);
  }
}
