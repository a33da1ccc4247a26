// Camera: the viewer and, in a level, the insect's own position. Keeps a
// view/up/right frame turned incrementally, levels its roll slowly, and can sit
// behind the followed point (third person) with a banking tilt (action view).
#pragma once

#include "math/D3Vector.h"

// Speed of the self-levelling passed by render().
extern float normalizingSpeed;

class Camera {
 public:
  bool thirdPerson = false;
  float thirdPersonDistance = 0.0f;
  D3Vector right;
  D3Vector up;
  D3Vector view;
  D3Vector position;
  D3Vector rotation;
  D3Vector lookAt;
  float savedPitch = 0.0f;
  float actionRoll = 0.0f;
  bool actionView = false;
  // The farthest the third-person eye may sit behind `position`; negative: no limit.
  // Set each frame by whoever keeps the eye out of the level's walls.
  float eyeDistanceLimit = -1.0f;

  Camera();
  Camera(D3Vector position, D3Vector view, D3Vector up);

  void resetCamera(D3Vector position, D3Vector view, D3Vector up);
  void rotateX(float deg);    // pitch, positive looks up
  void rotateY(float deg);    // yaw about the camera's up, positive turns left
  void rotateZ(float deg);    // roll, turns right toward up
  void rotate010(float deg);  // yaw about the world's up, keeping the pitch
  void normalizeView(float speed);
  // Levels, refreshes lookAt and multiplies the look-at transform onto the matrix.
  void render();
  void strafeLR(float d);
  void strafeUD(float d);
  void moveCamera(float d);
  D3Vector getPosition();
  void setPosition(D3Vector p);
  D3Vector getViewVector();
  D3Vector getUpVector();
  D3Vector getRotation();
  void setRotation(D3Vector r);
  void setThirdPersonView(bool on, float distance);
  // How far behind the position the eye really is: 0 in first person, else the
  // third-person distance within eyeDistanceLimit.
  float eyeDistance();
  // Where the eye really is: behind the position in third-person view.
  D3Vector get3rdPersonPosition();
  // The eye, centre and up that render() passes to the look-at transform.
  void getLookAt(D3Vector* eye, D3Vector* centre, D3Vector* upDir);
};
