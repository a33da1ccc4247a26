// obj2load: the record of one object to build, filled from the model's object
// definition file and then from the lines of a map or list block. Plain value
// type; fields a definition may leave out are meaningful only with their flags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Indices into forceBoxValue / forceBoxOp / forceBoxSet, in the key order.
enum ForceBoxBound { FB_MINX = 0, FB_MAXX, FB_MINY, FB_MAXY, FB_MINZ, FB_MAXZ };

class obj2load {
 public:
  std::string type = "SO";             // TYPE= word as written
  std::string uniqueName = "unnamed";  // model path minus extension + "_" + serial, when built
  std::string name = "UNDEFINED";      // NAME= word: the creature word
  std::string texture = "Data/Textures/grey.png";
  std::string model;                 // MODEL= path: key of the definition and model caches
  std::string material = "UNKNOWN";  // MAT= word
  float scale = 1.0f;
  float position[3] = {0, 0, 0};                // map blocks only
  float forceDirection[3] = {0, 0, 0};          // PFDIR=
  float forceBoxValue[6] = {0, 0, 0, 0, 0, 0};  // FBMINX= .. FBMAXZ= numbers
  std::string forceBoxOp[6];                    // their operator words
  bool forceBoxSet[6] = {false, false, false, false, false, false};
  bool rotSet = false;
  float rot[3] = {0, 0, 0};    // ROT= spin speed, degrees per second
  float modelRotation = 0.0f;  // MROT=
  bool useGlCommands = false;  // USEGL
  bool modelRotationSet = false;
  bool isPlayer = false;            // ISPLAYER
  bool isWorld = false;             // ISWORLD
  bool noBackfaceCulling = false;   // NOBFC
  bool textureTransparent = false;  // set when the texture is loaded
  int32_t forceType = 0;            // PFORCE=
  int32_t kind = 1;                 // 1 plain scene object, 2 pushing scene object
  int32_t forceStrength = 0;        // PFSTRENGTH=
  float gravityRadius = 0.0f;       // PFGRAVRAD=
  bool forceStrengthSet = false;
  bool gravityRadiusSet = false;
  bool forceDirectionSet = false;
  bool forceTypeSet = false;
  int32_t anim = 0;      // ANIM=
  int32_t nextAnim = 0;  // NEXTANIM=
  bool loopAnim = false;
  bool loopNextAnim = false;
  bool animSet = false;
  bool nextAnimSet = false;
  std::vector<int32_t> fpsAnimation;  // FPS= set numbers
  std::vector<int32_t> fpsValue;      // FPS= frame rates, parallel
  bool ambientSet = false;
  bool diffuseSet = false;
  bool specularSet = false;
  bool shininessSet = false;
  bool emissionSet = false;
  float ambient[4] = {0, 0, 0, 0};
  float diffuse[4] = {0, 0, 0, 0};
  float specular[4] = {0, 0, 0, 0};
  float emission[4] = {0, 0, 0, 0};
  float shininess = 0.0f;
  std::vector<std::string> soundFiles;  // SOUND= file parts
  std::vector<std::string> soundNames;  // SOUND= name parts, parallel
  bool soundSet = false;
  bool reflectionSet = false;  // FX_REFLECTION
  float reflection = 0.6f;
  bool rotOnceYSet = false;  // ROTONCEY=
  float rotOnceY = 0.0f;
};
