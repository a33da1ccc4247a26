// Menu: the game's small 2D toolkit. Bitmap text placed from the window's
// top-left corner, a short list of timed messages, the in-level HUD bars and
// the editor's right-button pop-up menu, whose entries call back into GameMenu.
#pragma once

#include <string>
#include <vector>

#include "app/Debug.h"

class GameMenu;
class LevelLoader;

class Menu {
 public:
  const char* classname = "Menu";
  float version = 1.0f;
  Debug debug;
  // GLUT bitmap font handle (GLUT_BITMAP_HELVETICA_18 and friends).
  void* font = nullptr;
  // Width of the string last drawn (half of it after a centred draw).
  float width = 0.0f;
  // Draws with GLUT's glBitmap glyph by glyph instead of the font's glyph atlas:
  // the same pixels, one draw a glyph (the reference the atlas is checked against).
  bool bitmapGlyphs = false;
  int mainMenu = 0;
  int selectObjMenu = 0;
  int selectTexMenu = 0;
  int addObjMenu = 0;
  int addTexMenu = 0;
  // Loader whose lists fill the pop-up menu; GameMenu keeps it current.
  LevelLoader* loader = nullptr;
  // The editor's texture and model lists have been read into `loader`.
  bool listsLoaded = false;
  // Live messages, oldest first, and the clock time each was added.
  std::vector<std::string> messages;
  std::vector<int> messageTimes;

  // The one game state machine, for the pop-up callbacks GLUT calls without an object.
  static GameMenu* gm;

  // Helvetica 18, the shared renderer of screens and HUD.
  Menu();
  // Any GLUT bitmap font; the line height is only recorded.
  Menu(void* font, int height);
  ~Menu();

  // Draws text with its baseline y pixels below the top edge; left-aligned it
  // starts at x, right-aligned it ends x pixels from the right edge.
  void renderBitmapString(float x, float y, std::string text, bool rightAligned);
  // Draws text centred on x; `width` keeps half the text's width.
  void renderBitmapStringCenter(float x, float y, std::string text);
  // Width in pixels of text in this font (sum of the glyph advances).
  float returnBitmapWidth(std::string text);
  // Strings drawn between these go to the window together in one draw at the end,
  // each in the colour current when it was drawn; nothing else may be drawn (nor any
  // other state changed) in between. Without the glyph atlas they change nothing.
  void beginTextBatch();
  void endTextBatch();

  // Appends a message stamped with the current clock.
  void addMessage(std::string text);
  // Keeps the three newest messages, then drops those older than maxAgeMs.
  void removeMessage(int maxAgeMs);
  // Draws the live messages centred, oldest at y 60, each next 20 pixels lower.
  void showMessage();

  // Blood bar with target marker and the bullet-time bar at the top left.
  void showHUD(float blood, int bloodTarget, float used, float budget);

  // Builds the editor pop-up menu from the loader's lists and attaches it to the right button.
  void createMenu();
  // Destroys the pop-up menu and its submenus and detaches the right button.
  void delMenu();
  // Main pop-up menu: 1 delete selected, 2 save map, 3 save as new map, 4 delete all
  // (asks first), 5 undo, 6 redo.
  static void processMainMenu(int value);
  // "Select an object" entry i.
  static void selectObj(int i);
  // "Select a texture" entry i.
  static void selectTex(int i);
  // "Add new object" entry i.
  static void addObj(int i);
  // "Add new texture" entry i.
  static void addTex(int i);

  // Label of a list path: the part after the last "/".
  static std::string fileLabel(const std::string& path);
  // Label of a model path: the file name without its four-character extension.
  static std::string modelLabel(const std::string& path);

 private:
  int lineHeight = 18;
  // Draws text from window position (x, y from the top) with the current colour.
  void drawText(float x, float y, const std::string& text);
};

// The shared text renderer (Helvetica 18), created before the game state machine.
extern Menu* m1;
