// GameMenu level frame: loading one object per frame behind the progress bar,
// the level set-up, then each frame the bullet-time budget, creatures, player,
// collisions, sky, culling, reflections, the objects, post-processing, overlays,
// HUD and messages. The same loop runs a level opened in the editor.
#include <GL/freeglut.h>

#include "app/Platform.h"
#include "app/Util.h"
#include "audio/Sound.h"
#include "game/Controls.h"
#include "game/CueLayout.h"
#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "math/Light.h"
#include "render/Effects.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

void GameMenu::loadLevel(std::string map, int lightSet) {
  LevelLoader* l = levelLoader;
  renderedCount = 0;
  l->fadedObjects.clear();
  l->visibleOpaqueObjects.clear();
  l->visibleTransparentObjects.clear();

  MissionLogic* ml = mission->logic;
  if (levelLoaded && hasPlayer()) {
    SceneObject* player = l->players[0];
    if (!(ml && ml->sound && ml->sound->isPlaying())) {
      if (player->sound.loopPaused()) player->sound.endLoopPause();
      Sound::setPlaybackSpeed(controls->getPlayerBulletTime());
    } else {
      if (player->sound.isLooping()) player->sound.pauseLooping();
      ml->sound->setThisPlaybackSpeed(1.0f);
    }
  }

  if (!levelLoaded) {
    if (levelRunning) {
      if (!mapParsed) {
        openMap(map);
        mapParsed = true;
      }
      objectsTotal = static_cast<int>(l->levelObjects.size());
      if (objectsTotal > 0 && loadIndex < objectsTotal) {
        obj2load* record = &l->levelObjects[loadIndex];
        SceneObject* object = l->load(record);
        if (object) {
          if (object->model) object->model->drawMat(false, true);
          object->render_boundingBox_OC(false, true);
          if (record->isPlayer) {
            camera->setPosition(object->getPosition());
            controls->ctrlModel(object);
            selectedObject = loadIndex;
          }
        }
      }
      loadIndex += 1;
      // An empty level counts as fully loaded.
      loadProgress = objectsTotal > 0 ? static_cast<float>(loadIndex) / objectsTotal : 1.0f;
      if (loadIndex >= objectsTotal) setUpLevel(lightSet);
    }
    if (!levelLoaded) showLoadScreen();
  }

  if (levelLoaded) {
    editorFrame();
    simulate();
    limitEye();
  }
  camera->render();
  if (!levelLoaded) return;
  drawLevel();
  drawOverlays();
}

void GameMenu::setUpLevel(int lightSet) {
  LevelLoader* l = levelLoader;
  MissionLogic* ml = mission->logic;
  Texture::ChangeFilter(2);
  delete helpMenu;
  helpMenu = new Menu(GLUT_BITMAP_HELVETICA_12, 12);
  missionStatus = -1;
  gameOverShown = false;
  successShown = false;
  briefingPending = !editingLevel;
  if (!editingLevel) {
    collisionsOn = true;
  } else {
    delete editorTextMenu;
    editorTextMenu = new Menu(GLUT_BITMAP_HELVETICA_12, 12);
    textMenu->createMenu();
    collisionsOn = false;
  }
  SceneObject* player = hasPlayer() ? l->players[0] : nullptr;
  // Every set-up hands the new lists over, so no list points into a released level.
  gameLogic.init(camera, l->worldPushingObjects, player);
  gameLogic.setHumans(l->otherPushingObjects);
  gameLogic.missionLogic = editingLevel ? nullptr : ml;
  if (!editingLevel && ml) {
    ml->loader = l;
    ml->camera = camera;
    ml->objectives = mission->missions[missionIndex].objectives;
    ml->messages.clear();
    bulletTimeUsed = 0.0;
    bulletTimeBudget = 8.0;
    hurryShown = false;
  }
  if (collisionsOn) initCD();
  placeAtLevelStart();
  frustum.init(camera, l);
  delete light;
  light = new Light();
  light->init(lightSet);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  if (controls->getCtrlMode() == 3) controls->setCtrlMode(1);
  loadIndex = 0;
  deleteRequested = false;
  mapParsed = false;
  levelLoaded = true;
  delete effects;
  effects = new Effects();
  effects->fx_init_skyplane("Data/Textures/sky.jpg", "Data/Textures/green.jpg");
  effects->fx_setup_r2t();
  if (ml) {
    delete ml->sound;
    ml->sound = new Sound();
    ml->sound->setMaxGain(0.5f);
    ml->sound->loadSound("Data/Sounds/status/ZTrox_victory_stereo.wav", "victory");
    ml->sound->loadSound("Data/Sounds/status/dying_stereo_nnnn.wav", "die");
  }
  if (player) player->sound.setMaxGain(0.5f);
  // The insect's own source plays its hurt sound, so it follows the insect and
  // never cuts off a status jingle.
  hurtSoundIndex = -1;
  if (player && !editingLevel) {
    player->sound.loadSound("Data/Sounds/insect/hurt.wav", "hurt");
    hurtSoundIndex = static_cast<int>(player->sound.names.size()) - 1;
  }
  hurtFeedback.reset(player ? player->blood : 0.0f);
  if (editingLevel && openedFromRecovery)
    messageMenu->addMessage("Recovered unsaved work of this level: Save map keeps it");
}

void GameMenu::openMap(const std::string& map) {
  LevelLoader* l = levelLoader;
  history.clear();
  trackedObject = nullptr;
  deleteAllAskedMs = -1;
  recovery.saved(Platform::elapsedMs());
  // Work left unsaved by an earlier run is offered in the editor in place of the map;
  // "Save map" still writes the map itself.
  openedFromRecovery =
      editingLevel && MapRecovery::newerThanMap(map) && l->load_map(MapRecovery::pathFor(map), 0);
  if (openedFromRecovery)
    l->mapFile = map;
  else
    l->load_map(map, 0);
}

// Without a player the camera's own position serves as the start, with yaw 0.
void GameMenu::placeAtLevelStart() {
  SceneObject* player = hasPlayer() ? levelLoader->players[0] : nullptr;
  // Whatever angle the last level or screen left behind, play starts looking level
  // the way the insect faces, with the eye straight behind it.
  D3Vector start = player ? player->getPosition() : camera->getPosition();
  float yaw = player ? static_cast<float>(player->angles[1]) : 0.0f;
  controls->setStartPose(start, yaw);
  controls->placeCamera(start, yaw);
  if (player) {
    player->angles[0] = 0;
    // The yaw is read back from the camera after placeCamera, so insect and camera hold the same
    // value even if placing the camera changed how the angle is expressed.
    player->angles[1] = camera->getRotation().y;
    player->angles[2] = 0;
  }
  eyeLimiter.reset();
}

void GameMenu::limitEye() {
  // The editor's camera flies freely round the selection.
  if (controls->getCtrlMode() == Controls::kEditor) {
    eyeLimiter.release(camera);
    return;
  }
  eyeLimiter.update(camera, &collision, frameTime);
}

// Advances the level by one frame. Forces and creature reactions come before updatePlayer, and
// collisions come last, so they correct the positions that will be drawn.
void GameMenu::simulate() {
  LevelLoader* l = levelLoader;
  MissionLogic* ml = mission->logic;
  // One reading of the factor for the whole frame.
  float b = controls->getBulletTime();
  frameBulletTime = b;
  if (!editingLevel) {
    if (b == 1.0f || controls->paused) {
      // The budget refills at half the rate it is spent: 4 seconds of use take 8 seconds to win
      // back. Pausing refills it too, even with bullet time switched on.
      if (bulletTimeUsed > 0) bulletTimeUsed -= 0.5 * frameTime;
      if (bulletTimeUsed < bulletTimeBudget - 3) hurryShown = false;
      if (effects && effects->motionBlur) effects->fx_set_motionblur(false);
    } else {
      bulletTimeUsed += frameTime;
      if (effects && !effects->motionBlur) effects->fx_set_motionblur(true);
      // With a budget of 8 the warning comes once more than 5 seconds are used. hurryShown keeps
      // it from repeating every frame, and is cleared when use falls below 5 again or the budget
      // runs out.
      if (bulletTimeUsed > bulletTimeBudget - 3 && !hurryShown) {
        messageMenu->addMessage("Hurry up!");
        hurryShown = true;
      }
      if (bulletTimeUsed > bulletTimeBudget) {
        // Only the switch is turned off here; b and frameBulletTime keep their values, so the rest
        // of this frame still counts as bullet time.
        controls->bulletTime = false;
        if (effects) effects->fx_set_motionblur(false);
        hurryShown = false;
      }
    }
    if (ml) {
      ml->bulletTime = (b != 1.0f);
      // The mission clock runs on real time, so bullet time does not stretch it, whereas the
      // creatures below are given the scaled step.
      ml->setTime(frameTime);
    }
  }
  if (controls->playerMode && !l->allObjects.empty()) {
    gameLogic.bulletTimeActive = (b != 1.0f);
    gameLogic.pushingForce(scaledFrameTime);
    gameLogic.followPlayer();
    gameLogic.auditoryReaction();
    gameLogic.creatureCalls(scaledFrameTime);
    for (PushingSceneObject* p : l->pushingObjects) gameLogic.enteredBBoxML(p);
    controls->updatePlayer();
  }
  if (collisionsOn) doCD();
}

void GameMenu::drawLevel() {
  LevelLoader* l = levelLoader;
  MissionLogic* ml = mission->logic;
  D3Vector eye = camera->get3rdPersonPosition();
  for (PushingSceneObject* c : l->otherPushingObjects) c->steppedThisFrame = false;
  frustum.culling(editingLevel ? 1 : visibilityMode, controls->camDistance);
  if (effects->fadeOccluders) {
    D3Vector view = camera->getViewVector();
    // From the eye as far as the insect: with the eye pulled in, the rest of the
    // camera distance would reach past the insect and fade what lies in front of it.
    collision.checkIntersection(&eye, &view, camera->eyeDistance());
    for (auto* list : {&l->visibleOpaqueObjects, &l->visibleTransparentObjects}) {
      for (SceneObject* o : *list) {
        if (o->occludesCamera && !o->isPlayer) l->fadedObjects.push_back(o);
        if (effects->reflectionsEnabled && o->reflection.enabled && !o->occludesCamera)
          effects->fx_add_reflection(true, o, o->reflection.strength);
      }
    }
  }
  frustum.depthSort();
  if (effects->reflectionsFound && effects->reflectionsEnabled && !effects->reflectors.empty()) {
    // Only the first floor's mirrored pass advances time, so floors never speed the world up.
    std::vector<SceneObject*> floors = effects->reflectors;
    std::vector<float> strengths = effects->reflectorStrengths;
    for (size_t i = 0; i < floors.size(); ++i)
      drawReflection(floors[i], i < strengths.size() ? strengths[i] : 0.6f, i == 0);
    effects->fx_add_reflection(false, nullptr, 0.0f);
  } else {
    light->draw();
    // Sky and ground only where no opaque object covers them, before anything blends
    // over them.
    renderObjects(0);
    effects->fx_draw_skyplane(&eye, scaledFrameTime, true);
    for (int pass = 1; pass <= 3; ++pass) renderObjects(pass);
  }
  // Creatures culled from the picture still turn, chase and chirp where they are.
  for (PushingSceneObject* c : l->otherPushingObjects) {
    const double dt = timeStepOf(c);
    if (!c->steppedThisFrame && dt != 0.0) c->advanceUndrawn(dt);
  }
  if (!editingLevel)
    drawCues();
  else
    shownZones.clear();
  bool sick = ml && ml->sick;
  if (effects->motionBlur || sick) effects->fx_check_vf();
  if (effects->motionBlur) effects->fx_motionblur(0.9f);
  if (effects->motionBlur || sick) {
    effects->fx_capture_scene(true);
    effects->fx_draw_scene();
  }
  if (sick) {
    effects->fx_blur(ml->sicknessLevel, 0);
    ml->sick = false;
    ml->sicknessLevel = 1;
  }
}

void GameMenu::drawCues() {
  MissionLogic* ml = mission->logic;
  cues.advance(frameTime);
  std::vector<CueLayout::Marker> markers;
  if (ml) markers = CueLayout::openTargets(ml->objectives, levelLoader->allObjects);
  // Measured whether or not they are drawn: the HUD says how far they are.
  shownZones = CueLayout::biteZones(markers, levelLoader->pushingObjects, camera->position,
                                    frameBulletTime != 1.0f);
  if (!cues.enabled) return;
  // The ray needs the level's collision models, which exist only while collisions are on.
  if (hasPlayer() && collisionsOn) {
    CueLayout::Shadow s = CueLayout::shadowFor(collision, levelLoader->players[0]->getPosition());
    if (s.visible) cues.drawShadow(s.centre, s.normal, s.radius, s.alpha);
  }
  if (markers.empty()) return;
  D3Vector eye = camera->get3rdPersonPosition();
  cues.beginMarkers();
  for (const CueLayout::Marker& m : markers) cues.drawMarker(m.position, eye);
  cues.endMarkers();
  // Last, as they are translucent and write no depth.
  if (!cues.zones) return;
  for (const CueLayout::Zone& z : shownZones)
    cues.drawZone(z.box, z.safe, z.unaware, z.inside, eye);
}

void GameMenu::drawReflection(SceneObject* floor, float strength, bool advance) {
  LevelLoader* l = levelLoader;
  double step = advance ? 1.0 : 0.0;
  auto stepOf = [&](SceneObject* o) { return timeStepOf(o) * step; };
  // Mark the floor in the stencil buffer, then draw the scene mirrored about
  // y = 0 inside the marked area.
  effects->fx_reflection_mark(floor, scaledFrameTime * step);
  effects->fx_reflection_begin_mirror(light);
  for (SceneObject* o : l->visibleOpaqueObjects) {
    if (o->occludesCamera || o->id == floor->id) continue;
    o->render_glcmd(stepOf(o));
    ++renderedCount;
  }
  // Sky and ground, unmirrored and over the whole window, into what the mirrored
  // opaque objects left clear; once, in the first floor's pass, before anything blends.
  if (advance) {
    glPushMatrix();
    glScalef(1.0f, -1.0f, 1.0f);
    D3Vector eye = camera->get3rdPersonPosition();
    effects->fx_draw_skyplane(&eye, scaledFrameTime, true);
    glPopMatrix();
  }
  glEnable(GL_BLEND);
  for (SceneObject* o : l->visibleTransparentObjects) {
    if (o->occludesCamera || o->id == floor->id) continue;
    o->render_glcmd(stepOf(o));
    ++renderedCount;
  }
  glDisable(GL_BLEND);
  if (effects->fadeOccluders) {
    effects->fx_blend_in(true, frameTime * 0.3f * step, 0.4f);
    if (l->fadedObjects.empty()) effects->fadeAlpha = 1.0f;
  }
  for (SceneObject* o : l->fadedObjects) {
    if (o->id == floor->id) continue;
    o->render_glcmd(scaledFrameTime * step);
    ++renderedCount;
  }
  if (effects->fadeOccluders) effects->fx_blend_in(false, 1.0f, 1.0f);
  effects->fx_reflection_end_mirror();

  // The floor laid translucent over its reflection, then its underside.
  effects->fx_reflection_overlay(floor, strength, light);

  // The real scene; animations already advanced in the mirrored pass.
  for (SceneObject* o : l->visibleOpaqueObjects) {
    if (o->occludesCamera || o == floor) continue;
    o->render_glcmd(0);
    ++renderedCount;
  }
  if (transparencyOn) glEnable(GL_BLEND);
  for (SceneObject* o : l->visibleTransparentObjects) {
    if (o->occludesCamera || o == floor) continue;
    o->render_glcmd(0);
    ++renderedCount;
  }
  if (transparencyOn) glDisable(GL_BLEND);
  // The fade already stepped in the mirrored pass of this frame.
  if (effects->fadeOccluders) {
    effects->fx_blend_in(true, 0.0f, 0.4f);
    if (l->fadedObjects.empty()) effects->fadeAlpha = 1.0f;
  }
  for (SceneObject* o : l->fadedObjects) {
    o->render_glcmd(0);
    ++renderedCount;
  }
  if (effects->fadeOccluders) effects->fx_blend_in(false, 1.0f, 1.0f);
  renderObjects(3);
}

void GameMenu::renderObjects(int pass) {
  LevelLoader* l = levelLoader;
  if (pass == -1) {
    // Opaque objects come first so that their depth is in place before the blended ones are drawn
    // over them.
    for (int p = 0; p <= 3; ++p) renderObjects(p);
    return;
  }
  switch (pass) {
    case 0:
      for (SceneObject* o : l->visibleOpaqueObjects) {
        if (o->occludesCamera) continue;
        o->render_glcmd(timeStepOf(o));
        ++renderedCount;
      }
      break;
    case 1:
      if (transparencyOn) glEnable(GL_BLEND);
      for (SceneObject* o : l->visibleTransparentObjects) {
        if (o->occludesCamera) continue;
        o->render_glcmd(timeStepOf(o));
        ++renderedCount;
      }
      if (transparencyOn) glDisable(GL_BLEND);
      break;
    case 2: {
      bool fade = effects && effects->fadeOccluders;
      if (fade) {
        effects->fx_blend_in(true, frameTime * 0.3f, 0.4f);
        if (l->fadedObjects.empty()) effects->fadeAlpha = 1.0f;
      }
      for (SceneObject* o : l->fadedObjects) {
        // The plain world step is enough here because drawLevel never puts the player, which has
        // its own time factor, on this list.
        o->render_glcmd(scaledFrameTime);
        ++renderedCount;
      }
      if (fade) effects->fx_blend_in(false, 1.0f, 1.0f);
      break;
    }
    case 3:
      if (controls->showForceBoxes && editingLevel)
        for (PushingSceneObject* p : l->pushingObjects) p->renderForceBox(0, 0.5f, 0.5f, 0.3f);
      break;
    default:
      break;
  }
}

// Expects an empty collision set: addSO and delObj call clearCD first, otherwise the listed
// objects would be entered a second time. The player is left out of both loops and gets its own
// box at the end.
void GameMenu::initCD() {
  LevelLoader* l = levelLoader;
  for (SceneObject* o : l->worldObjects)
    if (!o->isPlayer && o->creatureKind != 2) collision.genWorldCollisionModel(o, false);
  for (SceneObject* o : l->nonWorldObjects) {
    if (o->isPlayer) continue;
    collision.genCollisionModel2(o);
    o->setCollisionMode(0, 1);
  }
  if (hasPlayer()) collision.genPlayerCollisionBox(l->players[0], camera);
}

void GameMenu::doCD() {
  LevelLoader* l = levelLoader;
  if (!l->nonWorldObjects.empty() && !l->worldObjects.empty()) collision.collideObjectsWithWorld();
  if (l->nonWorldObjects.size() > 1) collision.collideObjects();
  if (hasPlayer()) {
    collision.collidePlayerPerTriangle();
    SceneObject* player = l->players[0];
    D3Vector p = player->getPosition();
    // Runs after the collision response, so no push can leave the player under the floor: a height
    // of -0.3 becomes 0.15.
    if (p.y < 0.15f) {
      p.y = 0.15f;
      player->setPosition(p, false);
      camera->setPosition(p);  // the camera carries the player: both stay above the floor
    }
  }
}

void GameMenu::clearCD() { collision.clear(); }

void GameMenu::setRenderMode(int mode) {
  for (SceneObject* o : levelLoader->allObjects)
    if (o->model) o->model->setRenderMode(mode);
  // Remembered so that addSO can tell when a newly loaded model differs from the level's mode and
  // must be switched.
  renderMode = mode;
}

// Order matters: the colour washes come first so that texts stay on top of them, and the deferred
// delete comes last.
void GameMenu::drawOverlays() {
  LevelLoader* l = levelLoader;
  MissionLogic* ml = mission->logic;
  drawFeedback();
  if (briefingPending) {
    controls->doPause(true);
    if (!editingLevel) controls->setCtrlMode(3);
    showBriefing();
    camera->setThirdPersonView(true, controls->camDistance);
    if (!briefingPending) {
      controls->doPause(false);
      if (!editingLevel) controls->setCtrlMode(1);
      // Only a blood goal asks for sucking; elsewhere the hint would mislead.
      if (missionIndex >= 0 && missionIndex < static_cast<int>(mission->missions.size()) &&
          mission->missions[missionIndex].objectives.bloodGoal)
        messageMenu->addMessage("*To suck blood go into ZirpelTime and hit the object*");
      // The Enter that closed the briefing is used up here, so it cannot also confirm an entry on
      // a later screen.
      enterPressed = false;
    }
  }
  if (!editingLevel && !l->allObjects.empty() && ml) {
    missionStatus = ml->checkMissionStatus();
    if (missionStatus == 0 || missionStatus == 1) {
      bool& shown = missionStatus == 0 ? gameOverShown : successShown;
      // Until the matching flag is set, screenInitialised is cleared so that the result screen
      // does its own set-up instead of taking over that of another screen.
      if (!shown) screenInitialised = false;
      controls->doPause(true);
      controls->setCtrlMode(3);
      if (missionStatus == 0)
        showGameOver();
      else
        showSuccess();
      // A choice that released the level ends this frame here.
      if (!levelLoaded || state != 6) return;
      camera->setThirdPersonView(true, controls->camDistance);
    }
  }
  // Briefing and result screens pause the game as well, so the extra conditions keep the pause
  // menu from being drawn on top of them.
  if (controls->paused && missionStatus == -1 && !briefingPending) {
    showPause();
    if (!levelLoaded || state != 6) return;
    camera->setThirdPersonView(true, controls->camDistance);
  }
  if (!editingLevel && hasPlayer() && ml) drawHUD();
  if (helpShown) showHelp();
  if (editingLevel && !l->allObjects.empty() && hasPlayer()) drawEditorHUD();
  if (messagesOn) {
    if (ml) {
      // Mission messages are moved to the message menu and then cleared, so each is added once.
      // While messages are off they stay queued in the mission logic.
      for (const std::string& m : ml->messages) messageMenu->addMessage(m);
      ml->messages.clear();
    }
    messageMenu->removeMessage(3000);
    glColor3f(1.0f, 1.0f, 1.0f);
    messageMenu->showMessage();
  }
  // Deleting waits until here because delObj frees the object and rebuilds lists that this frame's
  // drawing was still using. If a screen above returns early, the request stays pending.
  if (deleteRequested) {
    delObj();
    deleteRequested = false;
  }
}

void GameMenu::drawEditorHUD() {
  if (!editorTextMenu) return;
  SceneObject* o = levelLoader->players[0];
  D3Vector p = o->getPosition();
  D3Vector c = camera->getPosition();
  float rot = o->model ? o->model->modelRotation : 0.0f;
  std::string texture = o->texture ? o->texture->name : "";
  auto xyz = [](D3Vector v) {
    return Util_2Str(v.x) + " / " + Util_2Str(v.y) + " / " + Util_2Str(v.z);
  };
  std::string lines[] = {
      "Selected Object: " + o->name,
      "Selected Texture: " + texture,
      "Rotation(Model/Unqiue): " + Util_2Str(rot) + " / " + Util_2Str(o->rotOnceY),
      "Scale: " + Util_2Str(o->scale),
      "Cam Distance: " + Util_2Str(controls->camDistance),
      "Pers Angle: " + Util_2Str(controls->getPerspective()),
      std::string("Forces/Bullettime Enabled: ") + (controls->playerMode ? "on" : "off") + " / " +
          (controls->getBulletTime() != 1.0f ? "on" : "off"),
      "Rendered Objects: " + Util_2Str(renderedCount) + " / " +
          Util_2Str(levelLoader->allObjects.size()),
      "Control Mode: " + Controls::modeName(controls->getCtrlMode()),
      "Object Position: " + xyz(p),
      "Cam Position: " + xyz(c),
      "Undo (Ctrl+Z): " + (undoLabel().empty() ? std::string("nothing") : undoLabel())};
  const int ys[] = {60, 75, 90, 105, 135, 150, 165, 180, 195, 210, 225, 255};
  glColor3f(1.0f, 1.0f, 1.0f);
  for (int i = 0; i < 12; ++i) editorTextMenu->renderBitmapString(60, ys[i], lines[i], false);
}
