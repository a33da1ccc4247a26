// MD2Loader: one MD2 keyframe model shared by every object placed with it. Reads
// and checks the file once, decodes all frames to floats, derives animation sets
// from frame names, keeps boxes, the material and the fast render buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Debug.h"
#include "math/D3Vector.h"
#include "render/Animation.h"
#include "render/BoundingBox.h"
#include "render/MD2Format.h"
#include "render/SOPerformance.h"

class MD2Loader {
 public:
  const char* classname = "MD2Loader";
  float version = 1.0f;
  std::string name;  // model file path
  Debug debug;       // the model's own log, path + ".txt"
  int setStart = 0;
  bool firstFrame = true;
  bool useGlCommands = false;
  std::vector<Animation*> animations;   // owned; sets in frame order
  std::vector<std::string> frameNames;  // as stored in the file, one per frame
  std::string refusal;                  // why the last load was refused; empty when it was not
  Animation* currentSet = nullptr;
  int defaultFps = 6;
  unsigned int materialList = 0;        // display list of the material
  int renderMode = 2;                   // 0 immediate, 1 vertex arrays, 2 buffer objects
  md2_header_t header;                  // as read; all counts zero after a failed load
  SceneFrame* frames = nullptr;         // num_frames arrays of num_vertices positions (owned)
  md2_triangle_t* triangles = nullptr;  // num_tris records (owned)
  md2_texCoord_t* texCoords = nullptr;  // num_st records (owned)
  std::vector<BoundingBox> bboxes;      // one for the model, or one per frame
  bool bboxPerFrame = false;
  bool modelRotationSet = false;
  float modelRotation = -90.0f;
  SOPerformance performance;
  bool isWorld = false;
  bool ambientSet = false, diffuseSet = false, specularSet = false, shininessSet = false,
       emissionSet = false;
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float shininess = 0.0f;

  // The format's table of 162 unit vertex normals, indexed by a vertex's `l`.
  static const float normalTable[kMd2NormalCount][3];

  // No GL context needed.
  MD2Loader();
  // Frees frames, triangles, texture coordinates, boxes, sets and the material list.
  // Needs a GL context once the material list or buffers exist.
  ~MD2Loader();
  MD2Loader(const MD2Loader&) = delete;
  MD2Loader& operator=(const MD2Loader&) = delete;

  // Reads and checks the model file and writes its log; false when refused.
  // No GL context needed; with one it also makes the buffer objects of mode 2.
  bool loadModel(const char* path, bool useGlCommands);
  // Reads a model from bytes already in memory (the file reader's core, no graphics).
  // No GL context needed; with one it also makes the buffer objects of mode 2.
  bool loadFromMemory(const unsigned char* bytes, size_t size);
  // Fills bboxes: one box per frame or one over all frames. No GL context needed.
  void calculate_boundingBox(bool perFrame);
  // The box of one frame (all zero for a frame the model does not have). No GL context needed.
  BoundingBox calcBBoxForFrame(int frame);
  // Applies the material directly or through its display list; compiles the list.
  // Needs a GL context.
  void drawMat(bool callList, bool compile);
  // Switches between immediate mode, vertex arrays and buffer objects. Needs a GL context.
  void setRenderMode(int mode);
  // Byte order of the header to the machine's (nothing on little-endian machines).
  // No GL context needed.
  void swapHeader();
  // Byte order of texture coordinates and triangles (nothing on little-endian machines).
  // No GL context needed.
  void swapData(md2_texCoord_t* st, int numSt, md2_triangle_t* tris, int numTris);

  // Frames, triangles and vertices actually held (0 for a refused model). No GL context needed.
  int frameCount() const { return frames ? header.num_frames : 0; }
  // No GL context needed.
  int triangleCount() const { return triangles ? header.num_tris : 0; }
  // No GL context needed.
  int vertexCount() const { return frames ? header.num_vertices : 0; }

 private:
  void freeModel();
  bool refuse(const char* why);
  // The steps of loadFromMemory. The header, in the machine's byte order, with
  // the MD2 ident and version; false, with `refusal` said, for anything else.
  bool validateHeader(const unsigned char* bytes, size_t size, md2_header_t* out);
  // Every count and offset against the file's size and every index against its
  // array; the texture coordinates and triangles read on the way. No GL.
  bool validateCounts(const md2_header_t& h, const unsigned char* bytes, size_t size,
                      std::vector<md2_texCoord_t>* st, std::vector<md2_triangle_t>* tris);
  // Keeps the checked model: frames decoded to floats, animation sets, the log and
  // the index arrays of the fast paths. No GL.
  void decode(const md2_header_t& h, const unsigned char* bytes,
              const std::vector<md2_texCoord_t>& st, const std::vector<md2_triangle_t>& tris);
  // Buffer objects for render mode 2, only when a context is there.
  void upload();
};
