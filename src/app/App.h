// App: the process shell. Owns the global objects' start-up order, the window,
// the fixed OpenGL state and the GLUT callbacks that forward to the game objects.
#pragma once

class Controls;
class GameMenu;
class Menu;
class PerfCounter;

class App {
 public:
  // glutInit, error log reset, window, InitGL, callbacks, main loop.
  static int run(int argc, char** argv);
  // One-time sound and OpenGL set-up and wiring of the game objects.
  static void InitGL();
  // The OpenGL state every frame relies on: shading, depth, lighting model,
  // blend function and clockwise front faces.
  static void setFixedGlState();
  static void reshape(int width, int height);
  static void idlefunc();
  static void display();

  // The frame steps behind the callbacks, on any set of game objects, so an
  // in-process test driver runs exactly what the game runs.
  // Viewport and projection for a window of width x height.
  static void applyProjection(Controls& controls, int width, int height);
  // Time step, player and camera motion, and a pending projection change.
  static void idleStep(PerfCounter& timer, Controls& controls);
  // Clears, draws the current game state and the optional frame-rate line (no swap).
  static void drawFrame(GameMenu& game, Controls& controls, Menu& text, PerfCounter& timer);
};
