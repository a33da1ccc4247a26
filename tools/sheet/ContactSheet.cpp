// zt-contact-sheet: renders every model of a game folder, textured and lit, at a few angles
// and animation frames, into one PNG, so a person can check the cast at a glance.
// Models are drawn the way the game draws them: model axes turned into world axes, front
// faces clockwise, back faces culled (unless the definition says NOBFC), texture t = 0 at
// the top of the image. Usage: zt-contact-sheet GAME_FOLDER OUT.png [MODEL] (needs a
// display); with MODEL (a path below Data/Models) each row shows four frames of one set;
// with a map instead (Data/Level/....txt) it shows that level from four viewpoints.
// Sections: reading models and definitions; textures; drawing tiles; a level preview; entry
// point.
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

#include "render/MD2Loader.h"

namespace fs = std::filesystem;

namespace {

// One tile is also the size of the window used for model sheets, since each tile is drawn there
// and read back. A sheet is kCols * kTileW = 960 pixels wide and 180 pixels high per row.
const int kTileW = 240, kTileH = 180, kCols = 4;

// ---- reading models and definitions ----

struct Model {
  int skinW = 1, skinH = 1, numVerts = 0;
  std::vector<std::string> frameNames;
  std::vector<std::vector<float>> frames;  // model axes, 3 per vertex
  std::vector<std::vector<uint8_t>> normals;
  // Within the six, the first three index vertices and the last three index st pairs, corner by
  // corner.
  std::vector<uint16_t> tris;  // 6 per triangle
  std::vector<int16_t> st;     // 2 per coordinate
  bool ok = false;
};

// A file that can't be opened gives an empty string. readModel turns that away by its size test,
// and the line parsers simply find no lines.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Builds a little-endian value byte by byte, whatever the byte order of the host. The uint8_t cast
// keeps a byte of 0x80 or more from spreading its sign into the higher bits. The caller must make
// sure that four bytes exist at the offset.
int32_t rd32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
  return int32_t(v);
}

Model readModel(const std::string& path) {
  Model m;
  std::string b = slurp(path);
  // The size test has to come first: 68 bytes is the 17-integer header read below, and rd32 does
  // no range check itself.
  if (b.size() < 68 || rd32(b, 0) != 0x32504449 || rd32(b, 4) != 8) return m;
  int32_t h[17];
  for (int i = 0; i < 17; i++) h[i] = rd32(b, 4 * i);
  // h[16] is the length the header claims; a file cut short returns here with ok still false.
  if (h[16] > int32_t(b.size())) return m;
  m.skinW = h[2];
  m.skinH = h[3];
  m.numVerts = h[6];
  // Coordinates are signed 16-bit texel positions. They stay whole here and are divided by the
  // skin size when drawn.
  for (int i = 0; i < h[7] * 2; i++)
    m.st.push_back(int16_t(uint8_t(b[h[12] + 2 * i]) | (uint8_t(b[h[12] + 2 * i + 1]) << 8)));
  for (int i = 0; i < h[8] * 6; i++)
    m.tris.push_back(uint16_t(uint8_t(b[h[13] + 2 * i]) | (uint8_t(b[h[13] + 2 * i + 1]) << 8)));
  for (int f = 0; f < h[10]; f++) {
    // Frame records lie h[4] bytes apart. Each holds 12 bytes of scale, 12 of offset and 16 of
    // name, which is why the vertices start at byte 40, four bytes apiece.
    size_t at = size_t(h[14]) + size_t(f) * h[4];
    float sc[3], tr[3];
    std::memcpy(sc, b.data() + at, 12);
    std::memcpy(tr, b.data() + at + 12, 12);
    // The 17th byte stays zero, so a name that fills its 16 bytes is still terminated.
    char name[17] = {0};
    std::memcpy(name, b.data() + at + 24, 16);
    m.frameNames.push_back(name);
    std::vector<float> v;
    std::vector<uint8_t> n;
    for (int i = 0; i < h[6]; i++) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(b.data() + at + 40 + 4 * i);
      // Positions are stored as bytes and spread over the frame's own range: a byte of 128 with
      // scale 0.5 and offset -10 becomes 54.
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
  // texture is left as it was when no TEXTURE= line exists, so callers pass an empty string and
  // test it afterwards. noCull is always reset.
  std::istringstream in(slurp(ini));
  std::string line;
  noCull = false;
  while (std::getline(in, line)) {
    // rfind with position 0 is a prefix test. If the key is repeated, the last line wins.
    if (line.rfind("TEXTURE=", 0) == 0) texture = line.substr(8);
    if (line == "NOBFC") noCull = true;
  }
}

// ---- textures ----

GLuint loadTexture(const std::string& path) {
  // The type comes from the file's content. An unknown type or a failed load returns 0, and
  // binding texture 0, which has no image here, makes drawModel show the mesh lit but untextured.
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
      // FreeImage's channel order depends on the platform, so the FI_RGBA offsets pick each
      // channel for the RGBA upload.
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
  // Only level 0 is uploaded. The default minifying filter expects mipmaps, without which the
  // texture would be incomplete and not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return id;
}

// ---- drawing tiles ----

// Issues the model's triangles at frame f in the current matrix, turned from model axes
// into world axes as the game turns them.
void drawModel(const Model& m, GLuint tex, bool noCull, int f) {
  const std::vector<float>& fr = m.frames[f];
  glPushMatrix();
  // The call nearest the vertices acts first, so the z turn precedes the x turn. Together they
  // take model (x, y, z) to world (y, z, x): (1, 0, 0) ends at (0, 0, 1). drawTile uses the same
  // mapping for its box, so the two must change together.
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
      // Position and texture coordinate have separate indices, so one vertex can carry different
      // coordinates in neighbouring triangles, as at a seam.
      int vi = m.tris[t + k], si = m.tris[t + 3 + k];
      // Texels become fractions of the skin: 64 on a skin 256 wide gives s = 0.25. The real size
      // of the image doesn't matter.
      glTexCoord2f(float(m.st[2 * si]) / m.skinW, float(m.st[2 * si + 1]) / m.skinH);
      // The remainder keeps the stored byte inside the normal table.
      const float* n = MD2Loader::normalTable[m.normals[f][vi] % kMd2NormalCount];
      glNormal3f(n[0], n[1], n[2]);
      glVertex3fv(&fr[3 * vi]);
    }
  glEnd();
  // Texturing goes off again so that the label drawn afterwards takes its plain colour.
  glDisable(GL_TEXTURE_2D);
  glPopMatrix();
}

// Writes a label in the lower left corner of a w x h viewport.
void drawLabel(const std::string& label, int w, int h) {
  // The label, in window pixels.
  glDisable(GL_LIGHTING);
  // Without the depth test the text lies over the model instead of being hidden by it.
  glDisable(GL_DEPTH_TEST);
  // Both matrices are overwritten, not saved, so the label has to be the last thing drawn in a
  // view. drawTile and renderLevel set them afresh for the next one.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, w, 0, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The colour must be set before glRasterPos2i, which captures it for the bitmaps that follow.
  glColor3f(0, 0, 0);
  glRasterPos2i(4, 6);
  for (char ch : label) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, ch);
  glColor3f(1, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
}

// Angles are in degrees; frame indexes Model::frames.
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
  // r is half the longest side plus a quarter. Sides of 20, 60 and 30 give 30, then 37.5; the
  // camera stands 2.6 r = 97.5 away, where a 45 degree view reaches about 40 up and down. The
  // lower limit keeps the near plane above zero for a frame without extent.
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
  // Light positions are transformed by the matrix current at the call, so they are set after
  // gluLookAt to stay fixed in world axes as the view turns. A fourth component of 0 makes them
  // directions.
  GLfloat light[4] = {0.4f, 0.8f, -0.5f, 0}, fill[4] = {-0.5f, 0.3f, 0.8f, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLightfv(GL_LIGHT1, GL_POSITION, fill);
  drawModel(m, tex, noCull, v.frame);
  drawLabel(label, kTileW, kTileH);
}

// The views of a model: for creatures one frame of each of up to four sets, otherwise
// four angles round a still model; rooms from above.
std::vector<View> viewsFor(const Model& m, const std::string& path) {
  // Collects the first frame of each run of equal set names, a set name being the frame name
  // without its last three characters: run001 and run002 both belong to run. A shorter name counts
  // whole, because the unsigned length wraps and substr clamps it. The model must have at least
  // one frame, or starts.size() - 1 below would wrap.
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
      out = {{180, 0, 0}, {150, 10, 0}, {210, -10, 0}, {180, 25, 0}};  // one-sided: front only
    return out;
  }
  const float yaws[4] = {-30, 90, 160, 0};
  for (int i = 0; i < 4; i++) {
    // Takes the first three sets and the last, repeating the last when there are fewer. Seven sets
    // give 0, 1, 2, 6; two sets give 0, 1, 1, 1.
    size_t s = std::min(starts.size() - 1, size_t(i == 3 ? starts.size() - 1 : i));
    // The set ends just before the next one starts, and its middle frame is shown: a set from 40
    // to 45 gives frame 42.
    int last = s + 1 < starts.size() ? starts[s + 1] - 1 : int(m.frameNames.size()) - 1;
    out.push_back({yaws[i], pitch, (starts[s] + last) / 2});
  }
  return out;
}

// ---- a level preview ----

// A level preview: the map's objects placed as the game places them (position, ROTONCEY=,
// scale), seen from above, from behind the player's start and from two corners.
int renderLevel(const std::string& game, const std::string& map, const char* out) {
  // One START to END block of the map; keys that are absent keep these defaults.
  struct Placed {
    std::string model, texture;
    float pos[3] = {0, 0, 0}, scale = 1, turn = 0;
    bool player = false;
  };
  std::vector<Placed> objs;
  std::istringstream in(slurp(game + "/" + map));
  std::string line;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (!inBlock) {
      if (line.rfind("START", 0) == 0) inBlock = true, objs.emplace_back();
      continue;
    }
    // Fetched anew for each line, since emplace_back may move the vector's elements.
    Placed& o = objs.back();
    if (line.rfind("END", 0) == 0) inBlock = false;
    if (line.rfind("MODEL=", 0) == 0) o.model = line.substr(6);
    if (line.rfind("TEXTURE=", 0) == 0) o.texture = line.substr(8);
    if (line == "ISPLAYER") o.player = true;
    if (line.rfind("POSITION=", 0) == 0)
      std::sscanf(line.c_str() + 9, "%f,%f,%f", &o.pos[0], &o.pos[1], &o.pos[2]);
    if (line.rfind("SCALE=", 0) == 0) o.scale = std::strtof(line.c_str() + 6, nullptr);
    if (line.rfind("ROTONCEY=", 0) == 0) o.turn = std::strtof(line.c_str() + 9, nullptr);
  }
  // These vectors run parallel to objs. An unreadable model is still pushed, with ok false, so
  // that the indices stay aligned; the draw loop skips it.
  std::vector<Model> models;
  std::vector<GLuint> textures;
  std::vector<bool> noCull, seeThrough;
  float start[3] = {0, 1, 10};
  for (Placed& o : objs) {
    std::string defTexture;
    bool nc = false;
    readDefinition(game + "/" + o.model + ".ini", defTexture, nc);
    // A texture named in the map takes precedence over the one in the model's definition.
    if (o.texture.empty()) o.texture = defTexture;
    models.push_back(readModel(game + "/" + o.model));
    textures.push_back(loadTexture(game + "/" + o.texture));
    noCull.push_back(nc);
    // A .png texture marks the object for the second, blended pass.
    seeThrough.push_back(o.texture.size() > 4 && o.texture.substr(o.texture.size() - 4) == ".png");
    if (o.player) std::copy(o.pos, o.pos + 3, start);
  }
  // Must match the window size that main picks for levels, because the pixels are read back from
  // that window.
  const int W = 480, H = 360;
  struct Eye {
    float from[3], at[3];
    const char* label;
  } eyes[4] = {{{0, 55, 38}, {0, 0, 0}, "overview from the south"},
               {{start[0], start[1] + 0.5f, start[2] + 1.2f},
                {start[0], start[1], start[2] - 10},
                "behind the player's start"},
               {{-10, 12, -11}, {2, 2, 2}, "from the north-west corner"},
               {{10, 6, 11}, {-2, 3, -2}, "from the south-east corner"}};
  FIBITMAP* sheet = FreeImage_Allocate(W * 2, H * 2, 24);
  std::vector<uint8_t> px(size_t(W) * H * 3);
  for (int e = 0; e < 4; e++) {
    glViewport(0, 0, W, H);
    glClearColor(0.45f, 0.62f, 0.85f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, double(W) / H, 0.1, 500);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eyes[e].from[0], eyes[e].from[1], eyes[e].from[2], eyes[e].at[0], eyes[e].at[1],
              eyes[e].at[2], 0, 1, 0);
    GLfloat light[4] = {0.4f, 0.8f, -0.5f, 0}, fill[4] = {-0.5f, 0.3f, 0.8f, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT1, GL_POSITION, fill);
    // Opaque objects go first, so that see-through ones blend over what is already there.
    for (int pass = 0; pass < 2; pass++)
      for (size_t i = 0; i < objs.size(); i++) {
        if (!models[i].ok || models[i].frames.empty() || seeThrough[i] != (pass == 1)) continue;
        glPushMatrix();
        // Applied to the model in reverse: scaled about its own origin, then turned about the
        // vertical axis, then moved into place.
        glTranslatef(objs[i].pos[0], objs[i].pos[1], objs[i].pos[2]);
        glRotatef(objs[i].turn, 0, 1, 0);
        // drawModel turns model axes into world axes; the scale is uniform.
        glScalef(objs[i].scale, objs[i].scale, objs[i].scale);
        drawModel(models[i], textures[i], noCull[i], 0);
        glPopMatrix();
      }
    drawLabel(map + ": " + eyes[e].label, W, H);
    glFinish();
    // px holds rows without padding, so GL must not round them up to its default four bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Buffers are never swapped, so the finished picture is still in the back buffer.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    int ox = (e % 2) * W, oy = (1 - e / 2) * H;
    for (int y = 0; y < H; y++) {
      BYTE* row = FreeImage_GetScanLine(sheet, oy + y) + ox * 3;
      for (int x = 0; x < W; x++) {
        row[3 * x + FI_RGBA_RED] = px[(size_t(y) * W + x) * 3];
        row[3 * x + FI_RGBA_GREEN] = px[(size_t(y) * W + x) * 3 + 1];
        row[3 * x + FI_RGBA_BLUE] = px[(size_t(y) * W + x) * 3 + 2];
      }
    }
  }
  bool ok = FreeImage_Save(FIF_PNG, sheet, out, PNG_DEFAULT);
  FreeImage_Unload(sheet);
  std::printf("%s %s (%zu objects)\n", ok ? "wrote" : "could not write", out, objs.size());
  return ok ? 0 : 1;
}

}  // namespace

// ---- entry point ----

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s GAME_FOLDER OUT.png [MODEL]\n", argv[0]);
    return 2;
  }
  std::string game = argv[1];
  std::vector<std::string> models;
  for (auto& e : fs::recursive_directory_iterator(game + "/Data/Models"))
    if (e.path().extension() == ".md2") models.push_back(e.path().string());
  // Directory iteration has no fixed order; sorting keeps the rows in the same order from run to
  // run.
  std::sort(models.begin(), models.end());
  // An empty view list means that viewsFor chooses once the model is loaded.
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
        // Four frames spread evenly from the start of the set [f, end): six frames from 40 give
        // 40, 41, 43, 44. Sets with fewer than four frames repeat some.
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
  const bool level = argc == 4 && std::string(argv[3]).size() > 4 &&
                     std::string(argv[3]).substr(std::string(argv[3]).size() - 4) == ".txt";
  glutInitWindowSize(level ? 480 : kTileW, level ? 360 : kTileH);
  glutCreateWindow("contact sheet");
  // freeglut requires a display callback before it processes events. The empty one suffices
  // because drawing happens directly below.
  glutDisplayFunc([] {});
  for (int i = 0; i < 5; i++) glutMainLoopEvent();  // let the window be mapped before reading it
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHT1);
  GLfloat dim[4] = {0.45f, 0.45f, 0.45f, 1};
  // Lights other than GL_LIGHT0 have a black diffuse colour by default, so the fill light would
  // add nothing without this.
  glLightfv(GL_LIGHT1, GL_DIFFUSE, dim);
  // glScalef also changes the length of normals; without renormalising, enlarged objects would
  // look too dark.
  glEnable(GL_NORMALIZE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Nearly transparent pixels are dropped entirely, so they write no depth and don't hide what is
  // drawn behind them later.
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.05f);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  GLfloat amb[4] = {0.45f, 0.45f, 0.45f, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);
  // Comes after the state setup because renderLevel relies on the lights, blending and culling set
  // above.
  if (level) return renderLevel(game, argv[3], argv[2]);

  int rows = int(rowsOf.size());
  FIBITMAP* sheet = FreeImage_Allocate(kTileW * kCols, kTileH * rows, 24);
  std::vector<uint8_t> px(size_t(kTileW) * kTileH * 3);
  for (int r = 0; r < rows; r++) {
    const std::string& path = models[rowsOf[r].first];
    Model m = readModel(path);
    // The row keeps its place in the sheet but is left unpainted, and the remaining models are
    // still drawn.
    if (!m.ok || m.frames.empty()) {
      std::fprintf(stderr, "zt-contact-sheet: cannot read %s\n", path.c_str());
      continue;
    }
    std::string texture;
    bool noCull = false;
    readDefinition(path + ".ini", texture, noCull);
    // The fallback applies only when the definition names no texture.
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
    // Each row loads its own texture, so it is released here before the next.
    glDeleteTextures(1, &tex);
  }
  // The exit code reflects only whether the PNG was saved, not whether each model could be read.
  bool ok = FreeImage_Save(FIF_PNG, sheet, argv[2], PNG_DEFAULT);
  FreeImage_Unload(sheet);
  std::printf("%s %s (%d models)\n", ok ? "wrote" : "could not write", argv[2], rows);
  return ok ? 0 : 1;
}
