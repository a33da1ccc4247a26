// Menu: bitmap text, timed messages, HUD bars and the editor pop-up menu.
// GLUT is only touched once a window exists (Platform::glutReady), so the
// message list and the pop-up menu's list handling also run headless.
#include "ui/Menu.h"

#include <GL/freeglut.h>

#include <cmath>

#include "app/Platform.h"
#include "app/Util.h"
#include "render/GlyphAtlas.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"

// Draws window text, timed messages and the HUD bars with OpenGL and GLUT, and runs the editor's
// pop-up menu. Both string renderers measure the text, store the result in the shared width and
// pass the start point to drawText. createMenu numbers the submenu entries by their place in the
// loader's lists, and GLUT hands that number back to the static callbacks, which reach the game
// through gm and do nothing while it is null. Call delMenu before building the menu again, because
// createMenu overwrites the stored menu ids without destroying the old menus.
GameMenu* Menu::gm = nullptr;

Menu::Menu() : font(GLUT_BITMAP_HELVETICA_18), lineHeight(18) {}

Menu::Menu(void* f, int height) : font(f), lineHeight(height) {}

Menu::~Menu() {
  messages.clear();
  messageTimes.clear();
}

float Menu::returnBitmapWidth(std::string text) {
  if (!Platform::glutReady()) return 0.0f;
  int sum = 0;
  // The unsigned type keeps bytes above 127 from reaching GLUT as negative character codes.
  for (unsigned char c : text) sum += glutBitmapWidth(font, c);
  return static_cast<float>(sum);
}

void Menu::drawText(float x, float y, const std::string& text) {
  if (!Platform::glutReady() || text.empty()) return;
  const float windowY = static_cast<float>(Platform::windowHeight()) - y;
  // The atlas draws the string in one batch; GLUT's glBitmap costs a draw a glyph.
  if (!bitmapGlyphs) {
    if (GlyphAtlas* atlas = GlyphAtlas::forFont(font)) {
      atlas->draw(x, windowY, text);
      return;
    }
  }
  // Bitmap fragments are textured like any other: text keeps its own colour. The
  // window position lies at depth 0, so with the depth test on the text also
  // keeps what is drawn after it (the backdrop of the screens) from covering it.
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_TEXTURE_2D);
  glWindowPos2f(x, windowY);
  for (unsigned char c : text) glutBitmapCharacter(font, c);
  glPopAttrib();
}

void Menu::beginTextBatch() {
  if (!Platform::glutReady() || bitmapGlyphs) return;
  if (GlyphAtlas* atlas = GlyphAtlas::forFont(font)) atlas->beginBatch();
}

void Menu::endTextBatch() {
  if (!Platform::glutReady() || bitmapGlyphs) return;
  if (GlyphAtlas* atlas = GlyphAtlas::forFont(font)) atlas->endBatch();
}

void Menu::renderBitmapString(float x, float y, std::string text, bool rightAligned) {
  width = returnBitmapWidth(text);
  float startX = rightAligned ? static_cast<float>(Platform::windowWidth()) - x - width : x;
  drawText(startX, y, text);
}

void Menu::renderBitmapStringCenter(float x, float y, std::string text) {
  width = returnBitmapWidth(text) / 2.0f;
  drawText(x - width, y, text);
}

void Menu::addMessage(std::string text) {
  messages.push_back(text);
  messageTimes.push_back(Platform::elapsedMs());
}

void Menu::removeMessage(int maxAgeMs) {
  // Both vectors are cut by the same amount, since message i and time i belong together. With five
  // messages drop is 2 and the two oldest go, whatever their age.
  if (messages.size() > 3) {
    size_t drop = messages.size() - 3;
    messages.erase(messages.begin(), messages.begin() + drop);
    messageTimes.erase(messageTimes.begin(), messageTimes.begin() + drop);
  }
  int now = Platform::elapsedMs();
  // After an erase the next message slides into slot i, so i only advances when a message is kept.
  for (size_t i = 0; i < messages.size();) {
    // The comparison is strict: a message exactly maxAgeMs old stays for this call.
    if (messageTimes[i] < now - maxAgeMs) {
      messages.erase(messages.begin() + i);
      messageTimes.erase(messageTimes.begin() + i);
    } else {
      ++i;
    }
  }
}

void Menu::showMessage() {
  float centre = static_cast<float>(Platform::windowWidth() / 2);
  beginTextBatch();
  for (size_t i = 0; i < messages.size(); ++i)
    renderBitmapStringCenter(centre, 60.0f + 20.0f * i, messages[i]);
  endTextBatch();
}

void Menu::showHUD(float blood, int bloodTarget, float used, float budget) {
  if (!Platform::glutReady()) return;
  Util_PushOrtho(true, Platform::windowWidth(), Platform::windowHeight());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glTranslatef(60.0f, 40.0f, 0.0f);
  glColor4f(0.6f, 0.0f, 0.0f, 0.3f);
  glRectf(0.0f, 0.0f, 160.0f, 15.0f);
  glColor4f(0.6f, 0.0f, 0.0f, 0.5f);
  // The scale is 1.6 pixels per unit of blood, so 100 fills the 160 pixel track and 32 gives 51.2,
  // cut to 51.
  glRectf(0.0f, 0.0f, std::floor(blood * 1.6f), 15.0f);
  float marker = std::floor(bloodTarget * 1.6f);
  // A target of 0 means no blood goal and draws no marker; a target of 40 puts a one pixel stripe
  // at 64.
  if (marker > 0.0f) {
    glColor4f(0.9f, 0.0f, 0.0f, 0.5f);
    glRectf(marker, 0.0f, marker + 1.0f, 15.0f);
  }
  // The bar shows what is left: 2 used of 8 gives 0.75 * 160 = 120 pixels. A budget of 0 skips the
  // division and hides the bar, as does a budget that is used up.
  float w = budget > 0.0f ? (1.0f - used / budget) * 160.0f : 0.0f;
  if (w > 0.0f) {
    glTranslatef(0.0f, 15.0f, 0.0f);
    // Yellow warns that less than 3 of the budget remains; with a budget of 8 it starts once used
    // passes 5.
    if (used > budget - 3.0f)
      glColor4f(1.0f, 1.0f, 0.0f, 0.8f);
    else
      glColor4f(0.2f, 0.2f, 0.2f, 0.8f);
    glRectf(0.0f, 0.0f, std::floor(w), 5.0f);
  }
  Util_PopOrtho();
}

std::string Menu::fileLabel(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Menu::modelLabel(const std::string& path) {
  std::string file = fileLabel(path);
  return file.size() >= 4 ? file.substr(0, file.size() - 4) : file;
}

void Menu::createMenu() {
  if (!loader) return;
  // load_map appends to the loader's lists, so a second read would double each entry. This runs
  // before the window check so that the lists are also filled headless.
  if (!listsLoaded) {
    loader->load_map("Data/Textures/texlist.txt", 1);
    loader->load_map("Data/Models/md2list.txt", 2);
    listsLoaded = true;
  }
  if (!Platform::glutReady()) return;
  // glutCreateMenu makes the new menu current, and the entries added next go into it. The submenus
  // come first because the main menu needs their ids. An entry keeps the index it had when built,
  // so a changed list needs a rebuilt menu.
  selectObjMenu = glutCreateMenu(selectObj);
  for (size_t i = 0; i < loader->allObjects.size(); ++i)
    glutAddMenuEntry(loader->allObjects[i]->name.c_str(), static_cast<int>(i));
  selectTexMenu = glutCreateMenu(selectTex);
  for (size_t i = 0; i < loader->textures.size(); ++i)
    glutAddMenuEntry(fileLabel(loader->textures[i]->name).c_str(), static_cast<int>(i));
  addObjMenu = glutCreateMenu(addObj);
  for (size_t i = 0; i < loader->modelList.size(); ++i)
    glutAddMenuEntry(modelLabel(loader->modelList[i].model).c_str(), static_cast<int>(i));
  addTexMenu = glutCreateMenu(addTex);
  for (size_t i = 0; i < loader->textureList.size(); ++i)
    glutAddMenuEntry(fileLabel(loader->textureList[i].texture).c_str(), static_cast<int>(i));
  mainMenu = glutCreateMenu(processMainMenu);
  // The title and the blank spacers share the value 0, which processMainMenu ignores.
  glutAddMenuEntry("EDITOR", 0);
  glutAddMenuEntry("", 0);
  glutAddSubMenu("Select an object", selectObjMenu);
  glutAddSubMenu("Select a texture", selectTexMenu);
  glutAddSubMenu("Add new object", addObjMenu);
  glutAddSubMenu("Add new texture", addTexMenu);
  glutAddMenuEntry("Delete selected object", 1);
  glutAddMenuEntry("Delete all", 4);
  glutAddMenuEntry("", 0);
  glutAddMenuEntry("Save map", 2);
  glutAddMenuEntry("Save as new map", 3);
  glutAddMenuEntry("", 0);
  glutAddMenuEntry("Undo (Ctrl+Z)", 5);
  glutAddMenuEntry("Redo (Ctrl+Y)", 6);
  // This attaches the current menu, which is still mainMenu because it was created last.
  glutAttachMenu(GLUT_RIGHT_BUTTON);
}

void Menu::delMenu() {
  if (!Platform::glutReady()) return;
  // Detach while the main menu still exists: GLUT detaches the current menu.
  if (mainMenu) {
    glutSetMenu(mainMenu);
    glutDetachMenu(GLUT_RIGHT_BUTTON);
  }
  // The loop goes over pointers so that each id can be set back to 0, which makes a repeated call
  // harmless.
  for (int* id : {&mainMenu, &selectObjMenu, &selectTexMenu, &addObjMenu, &addTexMenu}) {
    if (*id) glutDestroyMenu(*id);
    *id = 0;
  }
}

void Menu::processMainMenu(int value) {
  if (!gm || !gm->levelLoader) return;
  LevelLoader* level = gm->levelLoader;
  switch (value) {
    case 1:
      // Only a request flag is set here; the callback itself removes nothing, and an empty level
      // raises no request.
      if (!level->allObjects.empty()) gm->deleteRequested = true;
      break;
    case 2:
      gm->saveMap();
      break;
    case 3:
      gm->saveNewMap();
      break;
    case 4:
      gm->requestDeleteAll();
      break;
    case 5:
      gm->undoEdit();
      break;
    case 6:
      gm->redoEdit();
      break;
    default:
      break;
  }
}

void Menu::selectObj(int i) {
  if (gm) gm->toggleSO(i);
}

void Menu::selectTex(int i) {
  if (gm) gm->toggleTex(i);
}

void Menu::addObj(int i) {
  if (gm) gm->addSO(i);
}

void Menu::addTex(int i) {
  if (gm) gm->addTex(i);
}
