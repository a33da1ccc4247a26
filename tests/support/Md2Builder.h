// Md2Builder: writes small MD2 model files for tests, so every reader and
// animation test owns its exact fixture (frame names, vertices, skin size).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "render/MD2Format.h"

// A position packed into bytes, which a frame's scale and translate turn into model units: with
// the defaults, 10 stays 10, and with scale 2 and translate 1 it becomes 21.
struct Md2Vertex {
  uint8_t x, y, z, normal;
};

struct Md2Frame {
  std::string name;
  float scale[3] = {1, 1, 1};
  float translate[3] = {0, 0, 0};
  std::vector<Md2Vertex> vertices;
};

struct Md2Builder {
  int skinWidth = 64;
  int skinHeight = 64;
  std::vector<md2_texCoord_t> st;
  std::vector<md2_triangle_t> tris;
  std::vector<Md2Frame> frames;

  // Byte offsets of the header fields, for tests that spoil one.
  static size_t fieldOffset(int32_t md2_header_t::*field) {
    md2_header_t h;
    // Only addresses are used, so the header's values need not be set.
    return static_cast<size_t>(reinterpret_cast<const char*>(&(h.*field)) -
                               reinterpret_cast<const char*>(&h));
  }

  // Lays the file out as header, texture coordinates, triangles and frames, without gaps. The
  // first frame decides the vertex count for all of them.
  std::vector<unsigned char> bytes() const {
    md2_header_t h;
    h.ident = 0x32504449;
    h.version = 8;
    h.skinwidth = skinWidth;
    h.skinheight = skinHeight;
    int nv = frames.empty() ? 0 : static_cast<int>(frames[0].vertices.size());
    // The 40 bytes are scale (12), translate (12) and name (16), followed by 4 per vertex; 3
    // vertices make a frame of 52 bytes.
    h.framesize = 40 + 4 * nv;
    h.num_vertices = nv;
    h.num_st = static_cast<int32_t>(st.size());
    h.num_tris = static_cast<int32_t>(tris.size());
    h.num_frames = static_cast<int32_t>(frames.size());
    h.ofs_st = sizeof(md2_header_t);
    h.ofs_tris = h.ofs_st + 4 * h.num_st;
    h.ofs_frames = h.ofs_tris + 12 * h.num_tris;
    h.ofs_glcmds = h.ofs_frames + h.framesize * h.num_frames;
    // No skin or glcmds data is written, so both offsets coincide with the end of the file.
    h.ofs_skins = h.ofs_glcmds;
    h.ofs_end = h.ofs_glcmds;
    std::vector<unsigned char> out(static_cast<size_t>(h.ofs_end));
    std::memcpy(out.data(), &h, sizeof h);
    if (!st.empty()) std::memcpy(out.data() + h.ofs_st, st.data(), 4 * st.size());
    if (!tris.empty()) std::memcpy(out.data() + h.ofs_tris, tris.data(), 12 * tris.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      unsigned char* p = out.data() + h.ofs_frames + i * h.framesize;
      std::memcpy(p, frames[i].scale, 12);
      std::memcpy(p + 12, frames[i].translate, 12);
      char name[16] = {0};
      // A longer name is cut to 16 bytes and a shorter one is padded with zeros; one of exactly 16
      // has no terminating zero.
      std::memcpy(name, frames[i].name.data(), std::min<size_t>(16, frames[i].name.size()));
      std::memcpy(p + 24, name, 16);
      for (int j = 0; j < nv; ++j) {
        // A frame with fewer vertices than the first is filled up with zeros, and extra ones are
        // dropped, so every frame keeps the size given in the header.
        const Md2Vertex& v = j < static_cast<int>(frames[i].vertices.size())
                                 ? frames[i].vertices[j]
                                 : Md2Vertex{0, 0, 0, 0};
        unsigned char packed[4] = {v.x, v.y, v.z, v.normal};
        std::memcpy(p + 40 + 4 * j, packed, 4);
      }
    }
    return out;
  }

  void write(const std::string& path) const {
    std::vector<unsigned char> b = bytes();
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  // A model of `frameCount` frames named after the given sets ("stand" x 3 ...):
  // one triangle whose vertices move by one unit in model x per frame.
  static Md2Builder moving(const std::vector<std::pair<std::string, int>>& sets) {
    Md2Builder b;
    b.st = {{0, 0}, {32, 0}, {0, 32}};
    b.tris = {{{0, 1, 2}, {0, 1, 2}}};
    int f = 0;
    for (const auto& s : sets) {
      // The number in the name restarts with each set while f runs on: "stand" x 3 and "run" x 2
      // give stand001 to stand003, run001 and run002, at x 0 to 4.
      for (int i = 1; i <= s.second; ++i, ++f) {
        Md2Frame fr;
        char num[16];
        std::snprintf(num, sizeof num, "%03d", i);
        fr.name = s.first + num;
        // A byte holds the position, so x starts again at 0 with the 257th frame.
        uint8_t x = static_cast<uint8_t>(f);
        fr.vertices = {{x, 0, 0, 5}, {x, 10, 0, 5}, {x, 0, 10, 5}};
        b.frames.push_back(fr);
      }
    }
    return b;
  }
};
