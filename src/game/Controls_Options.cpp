// Controls option keys: F1..F9 toggle the help, the frame counter, wire frame,
// texture filters, render modes and the like, each confirmed by a message;
// key 2 switches into and out of the free camera.
#include <GL/freeglut.h>

#include <string>

#include "app/Platform.h"
#include "game/Controls.h"
#include "math/Camera.h"
#include "render/Texture.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"

// ---- option keys ----

void Controls::message(const std::string& text) {
  if (gameMenu && gameMenu->messageMenu) gameMenu->messageMenu->addMessage(text);
}

void Controls::optionKey(int key) {
  switch (key) {
    case GLUT_KEY_F1:
      if (!gameMenu) return;
      if (gameMenu->helpShown) {
        gameMenu->helpShown = false;
      } else {
        gameMenu->helpShown = true;
        message("Help");
      }
      return;
    case GLUT_KEY_F2:
      showFps = !showFps;
      message(showFps ? "FPS Display enabled" : "FPS Display disabled");
      return;
    case GLUT_KEY_F3:
      wireframe = !wireframe;
      if (Platform::glutReady()) glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
      message(wireframe ? "WireFrame Modus enabled" : "WireFrame Modus disabled");
      return;
    case GLUT_KEY_F4:
      message("Please click F5 for Texture Filters");
      return;
    case GLUT_KEY_F5: {
      Texture::ChangeFilter();
      static const char* const kFilters[] = {"Nearest Neighbour Texture Filter",
                                             "Linear Texture Filter", "Mip Map Linear"};
      if (Texture::cur_filter >= 0 && Texture::cur_filter <= 2)
        message(kFilters[Texture::cur_filter]);
      return;
    }
    default:
      break;
  }
  if (!gameMenu) return;
  switch (key) {
    case GLUT_KEY_F6: {
      const int mode = gameMenu->renderMode >= 2 ? 0 : gameMenu->renderMode + 1;
      gameMenu->setRenderMode(mode);
      static const char* const kModes[] = {"Immediate Mode", "Vertex Arrays",
                                           "Vertex Buffer Objects"};
      message(kModes[mode]);
      return;
    }
    case GLUT_KEY_F7:
      gameMenu->displayListsOn = !gameMenu->displayListsOn;
      message(gameMenu->displayListsOn ? "DLs activated" : "DLs deactivated");
      return;
    case GLUT_KEY_F8: {
      const int v = gameMenu->visibilityMode >= 1 ? -1 : gameMenu->visibilityMode + 1;
      gameMenu->visibilityMode = v;
      message(v == -1 ? "VF deactivated"
                      : (v == 0 ? "Occlusion culling activated" : "ZCulling activated"));
      return;
    }
    case GLUT_KEY_F9:
      gameMenu->transparencyOn = !gameMenu->transparencyOn;
      message(gameMenu->transparencyOn ? "Transparency on" : "Transparency off");
      return;
    default:
      return;
  }
}

void Controls::toggleFreeCamera() {
  if (ctrlMode == kFree) {
    ctrlMode = freeReturnMode;
    Init();
    camera->resetCamera(savedPosition, savedView, savedUp);
    camera->setRotation(savedRotation);
    updatePlayer();
  } else if (ctrlMode == kWalk || ctrlMode == kFly || ctrlMode == kEditor) {
    freeReturnMode = ctrlMode;
    ctrlMode = kFree;
    applyModeSettings(kFree);
    savedView = camera->getViewVector();
    savedUp = camera->getUpVector();
    savedPosition = camera->getPosition();
    savedRotation = camera->getRotation();
  }
}
