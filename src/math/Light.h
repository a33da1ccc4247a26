// Light: the built-in light sets of a level (-1 plain white, 0 room light, 1 room
// light with a red spot). init saves the lighting state that disableLights restores.
#pragma once

#include "app/Debug.h"

// Colours (RGBA) the light sets are made of.
extern const float mat_emission[4];
extern const float no_mat[4];
extern const float global_ambient[4];
extern const float LightAmbient[4];
extern const float LightDiffuse[4];
extern const float mat_specular[4];
extern const float lightred[4];
extern const float red_spec[4];

class Light {
 public:
  const char* className = "Light";
  float version = 1.0f;
  Debug debug;
  int lightSet = -1;
  bool active = false;

  Light();
  ~Light();

  // Saves the lighting attributes, sets the colours of the set and switches its lights on.
  void init(int lightSet);
  // Places the set's lights in the current model-view coordinates (call after the view).
  void draw();
  // Switches lights 0 to 7 off and restores the lighting attributes init saved.
  void disableLights();
};
