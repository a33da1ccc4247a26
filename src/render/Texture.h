// Texture: one image file decoded with FreeImage and uploaded three times (nearest,
// linear, mip-mapped), so switching the class-wide filter never re-uploads.
// Also makes empty render-target textures for the screen effects.
#pragma once

#include <string>

#include "app/Debug.h"

struct FIBITMAP;

class Texture {
 public:
  const char* classname = "Texture";
  float version = 1.0f;
  Debug debug;
  std::string name;               // image path given to Init
  bool transparent = false;       // the decoded image has an alpha channel or transparent palette
  unsigned char* data = nullptr;  // R, G, B, A rows, top row first (during Load only)
  FIBITMAP* image = nullptr;      // decoded bitmap (during Load only)
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;
  unsigned int ids[3] = {0, 0, 0};  // 0 nearest, 1 linear, 2 linear mip-mapped

  // Filter index ShowImage() returns for every texture: 0, 1 or 2 as for ids.
  static int cur_filter;

  // An empty texture; Init and Load follow. No GL context needed.
  Texture();
  // An empty render-target texture of the given size on the given target
  // (the third and fifth arguments are not used). Needs a GL context.
  Texture(int width, int height, int unusedA, unsigned long target, unsigned long unusedB);
  // Deletes the three texture names. Needs a GL context once textures were made.
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Sets the class name, version, image path, and clears transparent. No GL context needed.
  void Init(const char* path);
  // Decodes the image named by `name` and creates the three textures. Needs a GL context.
  void Load();
  // Decodes `name` into `data` (R, G, B, A, top row first), width, height and
  // transparent, without any graphics call. False when the file gives no image.
  // No GL context needed.
  bool Decode();
  // Frees the pixel buffer left by Decode. No GL context needed.
  void FreeData();
  // Decodes one file with FreeImage, format by content first, then by name; null if none.
  // No GL context needed.
  FIBITMAP* LoadImage(const char* path, int flags);
  // Uploads RGBA pixels into one texture name with filter type 1 nearest, 2 linear,
  // 3 mip-mapped; any other type uploads nothing. Always returns 1. Needs a GL context.
  int Setup(unsigned char* data, int internalFormat, int width, int height,
            unsigned long textureName, int filterType, unsigned long target);
  // The texture name to bind for normal drawing (the class-wide filter's copy).
  // No GL context needed.
  unsigned int ShowImage();
  // Texture name i (0..2); render targets live in name 0. No GL context needed.
  unsigned int ShowImage(int i);

  // Advances the class-wide filter 0 -> 1 -> 2 -> 0. No GL context needed.
  static void ChangeFilter();
  // Selects the class-wide filter. No GL context needed.
  static void ChangeFilter(int f);
};
