// zt-contact-sheet: renders every model of a game folder, textured and lit, at a few angles
// and animation frames, into one PNG, so a person can check the cast at a glance.
// Models are drawn the way the game draws them: model axes turned into world axes, front
// faces clockwise, back faces culled (unless the definition says NOBFC), texture t = 0 at
// the top of the image. Usage: zt-contact-sheet GAME_FOLDER OUT.png [MODEL] (needs a
// display); with MODEL (a path below Data/Models) each row shows four frames of one set.
#include <FreeImage.h>
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MD2Loader.h"

namespace fs = std::filesystem;

namespace {

const int kTileW = 240, kTileH = 180, kCols = 4;

struct Model {
  int skinW = 1, skinH = 1, numVerts = 0;
  std::vector<std::string> frameNames;
  std::vector<std::vector<float>> frames;  // model axes, 3 per vertex
  std::vector<std::vector<uint8_t>> normals;
  std::vector<uint16_t> tris;  // 6 per triangle
  std::vector<int16_t> st;     // 2 per coordinate
  bool ok = false;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int32_t rd32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
  return int32_t(v);
}

Model readModel(const std::string& path) {
  Model m;
  std::string b = slurp(path);
  if (b.size() < 68 || rd32(b, 0) != 0x32504449 || rd32(b, 4) != 8) return m;
  int32_t h[17];
  for (int i = 0; i < 17; i++) h[i] = rd32(b, 4 * i);
  if (h[16] > int32_t(b.size())) return m;
  m.skinW = h[2];
  m.skinH = h[3];
  m.numVerts = h[6];
  for (int i = 0; i < h[7] * 2; i++)
    m.st.push_back(int16_t(uint8_t(b[h[12] + 2 * i]) | (uint8_t(b[h[12] + 2 * i + 1]) << 8)));
  for (int i = 0; i < h[8] * 6; i++)
    m.tris.push_back(uint16_t(uint8_t(b[h[13] + 2 * i]) | (uint8_t(b[h[13] + 2 * i + 1]) << 8)));
  for (int f = 0; f < h[10]; f++) {
    size_t at = size_t(h[14]) + size_t(f) * h[4];
    float sc[3], tr[3];
    std::memcpy(sc, b.data() + at, 12);
    std::memcpy(tr, b.data() + at + 12, 12);
    char name[17] = {0};
    std::memcpy(name, b.data() + at + 24, 16);
    m.frameNames.push_back(name);
    std::vector<float> v;
    std::vector<uint8_t> n;
    for (int i = 0; i < h[6]; i++) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(b.data() + at + 40 + 4 * i);
      for (int k = 0; k < 3; k++) v.push_back(p[k] * sc[k] + tr[k]);
      n.push_back(p[3]);
    }
    m.frames.push_back(v);
    m.normals.push_back(n);
  }
  m.ok = true;
  return m;
}

// The definition's TEXTURE= and whether it has NOBFC.
void readDefinition(const std::string& ini, std::string& texture, bool& noCull) {
  std::istringstream in(slurp(ini));
  std::string line;
  noCull = false;
  while (std::getline(in, line)) {
    if (line.rfind("TEXTURE=", 0) == 0) texture = line.substr(8);
    if (line == "NOBFC") noCull = true;
  }
}

GLuint loadTexture(const std::string& path) {
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
  FIBITMAP* bm = fif == FIF_UNKNOWN ? nullptr : FreeImage_Load(fif, path.c_str(), 0);
  if (!bm) return 0;
  FIBITMAP* b32 = FreeImage_ConvertTo32Bits(bm);
  FreeImage_FlipVertical(b32);  // first row of the upload = top of the picture
  int w = int(FreeImage_GetWidth(b32)), h = int(FreeImage_GetHeight(b32));
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; y++) {
    const BYTE* line = FreeImage_GetScanLine(b32, y);
    for (int x = 0; x < w; x++) {
      uint8_t* o = &rgba[(size_t(y) * w + x) * 4];
      o[0] = line[4 * x + FI_RGBA_RED];
      o[1] = line[4 * x + FI_RGBA_GREEN];
      o[2] = line[4 * x + FI_RGBA_BLUE];
      o[3] = line[4 * x + FI_RGBA_ALPHA];
    }
  }
  FreeImage_Unload(b32);
  FreeImage_Unload(bm);
  GLuint id;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return id;
}

struct View {
  float yaw, pitch;
  int frame;
};

// Draws one tile: the model at frame f, seen from yaw/pitch around its centre.
void drawTile(const Model& m, GLuint tex, bool noCull, const View& v, const std::string& label) {
  // World-axis box of the frame (model y, z, x).
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  const std::vector<float>& fr = m.frames[v.frame];
  for (size_t i = 0; i < fr.size(); i += 3) {
    float w[3] = {fr[i + 1], fr[i + 2], fr[i]};
    for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], w[k]), hi[k] = std::max(hi[k], w[k]);
  }
  float c[3], r = 0;
  for (int k = 0; k < 3; k++) c[k] = (lo[k] + hi[k]) / 2, r = std::max(r, (hi[k] - lo[k]) / 2);
  r = std::max(r * 1.25f, 1e-3f);
  glViewport(0, 0, kTileW, kTileH);
  glClearColor(0.55f, 0.62f, 0.7f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, double(kTileW) / kTileH, r * 0.05, r * 20);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  float yaw = v.yaw * 3.14159265f / 180, pitch = v.pitch * 3.14159265f / 180, d = r * 2.6f;
  // yaw 0 looks at the model's front (-z side), from in front of it.
  gluLookAt(c[0] - d * std::cos(pitch) * std::sin(yaw), c[1] + d * std::sin(pitch),
            c[2] - d * std::cos(pitch) * std::cos(yaw), c[0], c[1], c[2], 0, 1, 0);
  GLfloat light[4] = {0.4f, 0.8f, -0.5f, 0}, fill[4] = {-0.5f, 0.3f, 0.8f, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLightfv(GL_LIGHT1, GL_POSITION, fill);
  glPushMatrix();
  glRotatef(-90, 1, 0, 0);
  glRotatef(-90, 0, 0, 1);
  if (noCull)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, tex);
  glBegin(GL_TRIANGLES);
  for (size_t t = 0; t + 5 < m.tris.size(); t += 6)
    for (int k = 0; k < 3; k++) {
      int vi = m.tris[t + k], si = m.tris[t + 3 + k];
      glTexCoord2f(float(m.st[2 * si]) / m.skinW, float(m.st[2 * si + 1]) / m.skinH);
      const float* n = MD2Loader::normalTable[m.normals[v.frame][vi] % kMd2NormalCount];
      glNormal3f(n[0], n[1], n[2]);
      glVertex3fv(&fr[3 * vi]);
    }
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glPopMatrix();
  // The label, in window pixels.
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, kTileW, 0, kTileH);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(0, 0, 0);
  glRasterPos2i(4, 6);
  for (char ch : label) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, ch);
  glColor3f(1, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
}

// The views of a model: for creatures one frame of each of up to four sets, otherwise
// four angles round a still model; rooms from above.
std::vector<View> viewsFor(const Model& m, const std::string& path) {
  std::vector<int> starts;
  for (size_t f = 0; f < m.frameNames.size(); f++) {
    std::string set = m.frameNames[f].substr(0, m.frameNames[f].size() - 3);
    if (f == 0 || set != m.frameNames[f - 1].substr(0, m.frameNames[f - 1].size() - 3))
      starts.push_back(int(f));
  }
  float pitch = path.find("/Room/") != std::string::npos ? 50.f : 15.f;
  std::vector<View> out;
  if (starts.size() == 1) {
    for (float yaw : {-30.f, 60.f, 150.f, 240.f}) out.push_back({yaw, pitch, 0});
    if (path.find("bg.md2") != std::string::npos)
      out = {{180, 0, 0}, {150, 10, 0}, {0, 0, 0}, {90, 0, 0}};
    return out;
  }
  const float yaws[4] = {-30, 90, 160, 0};
  for (int i = 0; i < 4; i++) {
    size_t s = std::min(starts.size() - 1, size_t(i == 3 ? starts.size() - 1 : i));
    int last = s + 1 < starts.size() ? starts[s + 1] - 1 : int(m.frameNames.size()) - 1;
    out.push_back({yaws[i], pitch, (starts[s] + last) / 2});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s GAME_FOLDER OUT.png [MODEL]\n", argv[0]);
    return 2;
  }
  std::string game = argv[1];
  std::vector<std::string> models;
  for (auto& e : fs::recursive_directory_iterator(game + "/Data/Models"))
    if (e.path().extension() == ".md2") models.push_back(e.path().string());
  std::sort(models.begin(), models.end());
  std::vector<std::pair<int, std::vector<View>>> rowsOf;  // model index, views of the row
  for (size_t i = 0; i < models.size(); i++) {
    if (argc == 4) {
      if (fs::relative(models[i], game + "/Data/Models").string() != argv[3]) continue;
      Model m = readModel(models[i]);
      size_t f = 0;
      while (f < m.frameNames.size()) {
        std::string set = m.frameNames[f].substr(0, m.frameNames[f].size() - 3);
        size_t end = f;
        while (end < m.frameNames.size() &&
               m.frameNames[end].substr(0, m.frameNames[end].size() - 3) == set)
          end++;
        std::vector<View> row;
        for (int k = 0; k < kCols; k++) row.push_back({-35, 10, int(f + (end - f) * k / kCols)});
        rowsOf.push_back({int(i), row});
        f = end;
      }
    } else {
      rowsOf.push_back({int(i), {}});
    }
  }
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DEPTH | GLUT_DOUBLE);
  glutInitWindowSize(kTileW, kTileH);
  glutCreateWindow("contact sheet");
  glutDisplayFunc([] {});
  for (int i = 0; i < 5; i++) glutMainLoopEvent();  // let the window be mapped before reading it
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHT1);
  GLfloat dim[4] = {0.45f, 0.45f, 0.45f, 1};
  glLightfv(GL_LIGHT1, GL_DIFFUSE, dim);
  glEnable(GL_NORMALIZE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.05f);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  GLfloat amb[4] = {0.45f, 0.45f, 0.45f, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);

  int rows = int(rowsOf.size());
  FIBITMAP* sheet = FreeImage_Allocate(kTileW * kCols, kTileH * rows, 24);
  std::vector<uint8_t> px(size_t(kTileW) * kTileH * 3);
  for (int r = 0; r < rows; r++) {
    const std::string& path = models[rowsOf[r].first];
    Model m = readModel(path);
    if (!m.ok || m.frames.empty()) {
      std::fprintf(stderr, "zt-contact-sheet: cannot read %s\n", path.c_str());
      continue;
    }
    std::string texture;
    bool noCull = false;
    readDefinition(path + ".ini", texture, noCull);
    if (texture.empty() && path.find("bg.md2") != std::string::npos)
      texture = "Data/Textures/bg.jpg";
    GLuint tex = loadTexture(game + "/" + texture);
    std::string name = fs::relative(path, game + "/Data/Models").string();
    std::vector<View> views = rowsOf[r].second.empty() ? viewsFor(m, path) : rowsOf[r].second;
    for (int col = 0; col < kCols && col < int(views.size()); col++) {
      drawTile(m, tex, noCull, views[col], name + "  " + m.frameNames[views[col].frame]);
      glFinish();
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, kTileW, kTileH, GL_RGB, GL_UNSIGNED_BYTE, px.data());
      for (int y = 0; y < kTileH; y++) {
        // GL rows run bottom-up, as FreeImage's do; row 0 of the sheet is its bottom.
        BYTE* line = FreeImage_GetScanLine(sheet, (rows - 1 - r) * kTileH + y) + col * kTileW * 3;
        for (int x = 0; x < kTileW; x++) {
          line[3 * x + FI_RGBA_RED] = px[(size_t(y) * kTileW + x) * 3];
          line[3 * x + FI_RGBA_GREEN] = px[(size_t(y) * kTileW + x) * 3 + 1];
          line[3 * x + FI_RGBA_BLUE] = px[(size_t(y) * kTileW + x) * 3 + 2];
        }
      }
    }
    glDeleteTextures(1, &tex);
  }
  bool ok = FreeImage_Save(FIF_PNG, sheet, argv[2], PNG_DEFAULT);
  FreeImage_Unload(sheet);
  std::printf("%s %s (%d models)\n", ok ? "wrote" : "could not write", argv[2], rows);
  return ok ? 0 : 1;
}
