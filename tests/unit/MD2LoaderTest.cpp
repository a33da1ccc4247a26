// The MD2 reader: decoding, animation sets from frame names, refusal of foreign
// and malformed files (nothing outside the buffer is ever touched), bounding
// boxes, the per-model log, and the indexed unique-vertex arrays.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <tuple>

#include "Md2Builder.h"
#include "TestSupport.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"

namespace {

// Each tuple holds the set's name, its first frame and its last frame, the last one included.
struct SetCase {
  std::vector<std::string> frameNames;
  std::vector<std::tuple<std::string, int, int>> sets;
};

// Builds one run of as many frames as there are names and then overwrites the names, so only the
// naming differs between cases.
Md2Builder named(const std::vector<std::string>& names) {
  Md2Builder b = Md2Builder::moving({{"x", static_cast<int>(names.size())}});
  for (size_t i = 0; i < names.size(); ++i) b.frames[i].name = names[i];
  return b;
}

// The byte buffer dies when this returns, so whatever the tests read from the model afterwards
// must be the loader's own copy.
bool load(MD2Loader& m, const Md2Builder& b) {
  std::vector<unsigned char> bytes = b.bytes();
  return m.loadFromMemory(bytes.data(), bytes.size());
}

// A refused model must be usable by everything that meets it afterwards.
void expectSafeEmpty(MD2Loader& m) {
  EXPECT_EQ(m.frameCount(), 0);
  EXPECT_EQ(m.triangleCount(), 0);
  EXPECT_EQ(m.vertexCount(), 0);
  EXPECT_TRUE(m.animations.empty());
  EXPECT_EQ(m.frames, nullptr);
  // Even without frames there has to be one box, and it holds zeros rather than the start values
  // of the search for minimum and maximum.
  m.calculate_boundingBox(false);
  // A failing ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(m.bboxes.size(), 1u);
  EXPECT_EQ(m.bboxes[0].maxX, 0.0f);
  EXPECT_EQ(m.bboxes[0].minZ, 0.0f);
  SceneObject o;
  D3Vector p(1, 2, 3);
  // Position (1, 2, 3) with scale 2: an empty box scaled stays empty, so the collision box
  // collapses onto the position. Its first value, max x, is then 1 and its last, min z, is 3.
  o.init(&m, nullptr, &p, 2.0f);
  o.setAnims(m.animations, static_cast<int>(m.animations.size()));
  o.animate(3, true);
  // With no animation sets there is nothing to index, so this and the stop calls after it must
  // cope with an empty list.
  o.performAnimation(true, 0.2, -1);
  o.stopAnimationAtNextFrame();
  o.checkAnimationStop();
  o.setCollisionMode(0, 1);
  o.setCollisionMode(2, -1);
  float* box = o.getCollisionObject();
  EXPECT_FLOAT_EQ(box[0], 1.0f);
  EXPECT_FLOAT_EQ(box[5], 3.0f);
  m.performance.animate(0, 1, 0.5);
  EXPECT_EQ(m.performance.uniqueCount, 0);
}

}  // namespace

// A set is a run of neighbouring frames whose names agree once the last three characters are
// dropped. Sets are not merged across a gap, so run003 after the jumps opens a second "run". Names
// shorter than three characters stay whole, and abc and xyz both shrink to nothing and share one
// set.
TEST(MD2Loader, AnimationSetsFollowFrameNames) {
  const std::vector<SetCase> cases = {
      {{"run001", "run002", "jump001", "jump002", "run003"},
       {{"run", 0, 1}, {"jump", 2, 3}, {"run", 4, 4}}},
      // The rule drops three characters, so two-digit numbers cut into the name.
      {{"run01", "run02", "jump01"}, {{"ru", 0, 1}, {"jum", 2, 2}}},
      {{"stand001"}, {{"stand", 0, 0}}},
      {{"stand001", "stand002", "walk001", "walk002", "walk003"},
       {{"stand", 0, 1}, {"walk", 2, 4}}},
      {{"abc", "xyz"}, {{"", 0, 1}}},
      {{"ab", "ab", "c"}, {{"ab", 0, 1}, {"c", 2, 2}}},
      {{"fifteenchars001", "fifteenchars002"}, {{"fifteenchars", 0, 1}}},
  };
  for (const SetCase& c : cases) {
    MD2Loader m;
    ASSERT_TRUE(load(m, named(c.frameNames))) << c.frameNames[0];
    // The count has to match before the loop indexes both lists.
    ASSERT_EQ(m.animations.size(), c.sets.size()) << c.frameNames[0];
    for (size_t i = 0; i < c.sets.size(); ++i) {
      EXPECT_EQ(m.animations[i]->name, std::get<0>(c.sets[i]));
      EXPECT_EQ(m.animations[i]->first, std::get<1>(c.sets[i]));
      EXPECT_EQ(m.animations[i]->current, std::get<1>(c.sets[i]));
      EXPECT_EQ(m.animations[i]->last, std::get<2>(c.sets[i]));
      EXPECT_EQ(m.animations[i]->fps, 6);
    }
  }
}

// Thirteen letters and three digits fill the 16-byte name field, leaving no room for a zero byte.
// Reading up to a terminator would run on into the vertex data that follows the name.
TEST(MD2Loader, SixteenCharacterNameWithoutTerminatorIsReadWithinTheField) {
  MD2Loader m;
  ASSERT_TRUE(load(m, named({"abcdefghijklm001", "abcdefghijklm002"})));
  ASSERT_EQ(m.animations.size(), 1u);
  EXPECT_EQ(m.animations[0]->name, "abcdefghijklm");
}

// Each stored byte is multiplied by its frame's scale and shifted by its translation, axis by
// axis: x = 20 * 0.5 - 3 = 7 and z = 9 + 7 = 16. Only frame 1 is altered, so using another frame's
// scale would show.
TEST(MD2Loader, DecodesVerticesTrianglesAndTextureCoordinates) {
  Md2Builder b = Md2Builder::moving({{"stand", 2}});
  b.frames[1].scale[0] = 0.5f;
  b.frames[1].translate[0] = -3.0f;
  b.frames[1].translate[2] = 7.0f;
  b.frames[1].vertices[2] = {20, 4, 9, 161};
  MD2Loader m;
  ASSERT_TRUE(load(m, b));
  ASSERT_EQ(m.frameCount(), 2);
  ASSERT_EQ(m.vertexCount(), 3);
  EXPECT_FLOAT_EQ(m.frames[1][2].x, 20 * 0.5f - 3.0f);
  EXPECT_FLOAT_EQ(m.frames[1][2].y, 4.0f);
  EXPECT_FLOAT_EQ(m.frames[1][2].z, 16.0f);
  // 161 is the highest normal index that is accepted; 162 is refused in the malformed cases below.
  EXPECT_EQ(m.frames[1][2].l, 161);
  EXPECT_EQ(m.triangles[0].vertex[2], 2);
  EXPECT_EQ(m.texCoords[1].s, 32);
  EXPECT_EQ(m.header.num_tris, 1);
}

TEST(MD2Loader, ForeignIdentOrVersionIsRefusedWithOnlyTheModelLine) {
  struct Case {
    const char* what;
    // A pointer to a header member lets one loop spoil different fields, with fieldOffset turning
    // it into a byte position in the file.
    int32_t md2_header_t::*field;
    int32_t value;
  };
  const Case cases[] = {{"IDP3", &md2_header_t::ident, 0x33504449},
                        {"version 7", &md2_header_t::version, 7}};
  for (const Case& c : cases) {
    ScratchDir dir;
    Md2Builder b = Md2Builder::moving({{"stand", 2}});
    std::vector<unsigned char> bytes = b.bytes();
    std::memcpy(bytes.data() + Md2Builder::fieldOffset(c.field), &c.value, 4);
    writeFile("Data/m.md2", std::string(bytes.begin(), bytes.end()));
    MD2Loader m;
    EXPECT_FALSE(m.loadModel("Data/m.md2", false)) << c.what;
    std::string log = readFile("Data/m.md2.txt");
    EXPECT_NE(log.find("Model: Data/m.md2"), std::string::npos) << c.what;
    // A foreign file stops after the model line, before any counts, and is not reported in
    // error.txt. A file with the right ident and version but broken contents is reported there.
    EXPECT_EQ(log.find("Number frames"), std::string::npos) << c.what;
    EXPECT_FALSE(fileExists("error.txt")) << c.what;
    expectSafeEmpty(m);
  }
}

TEST(MD2Loader, LogListsCountsAndSets) {
  ScratchDir dir;
  std::filesystem::create_directories("Data");
  named({"run001", "run002", "jump001", "jump002", "run003"}).write("Data/m.md2");
  MD2Loader m;
  ASSERT_TRUE(m.loadModel("Data/m.md2", false));
  std::string log = readFile("Data/m.md2.txt");
  // Each line is searched for separately, so neither their order nor additional lines are checked.
  // "run" is expected twice because the jumps split it.
  for (const char* line :
       {"Model: Data/m.md2", "Number texture coordinates: 3", "Number frames: 5",
        "Number triangles: 1", "Number vertices: 3",
        "ANIMATION SETS(name, firstframe, endframe):", "run: 0 - 1", "jump: 2 - 3", "run: 4 - 4"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// A model's log is written beside it only inside the game's Data/: a MODEL= line
// that reaches out (absolute, "..", or through a linked folder) writes no log there.
TEST(MD2Loader, LogsStayInsideTheGameFolder) {
  ScratchDir dir;
  std::filesystem::create_directories("Data/Models");
  std::filesystem::create_directories("elsewhere");
  // The link's target is absolute because a relative one would be resolved from Data/Models, where
  // the link itself lies.
  std::filesystem::create_directory_symlink(dir.path() + "/elsewhere", "Data/Models/linked");
  const std::vector<unsigned char> bytes = Md2Builder::moving({{"stand", 2}}).bytes();
  const std::string model(bytes.begin(), bytes.end());
  for (const char* p : {"Data/Models/a.md2", "elsewhere/b.md2"}) writeFile(p, model);
  // With a file already in place, both overwriting and appending would change its contents, so one
  // comparison covers every refused case.
  writeFile("elsewhere/b.md2.txt", "the player's own file");
  // The last three paths reach the same model. The one through the link looks as if it were inside
  // Data/, so comparing the path's text alone would not be enough to refuse its log.
  const struct {
    std::string path, log;
    bool logged;
  } cases[] = {
      {"Data/Models/a.md2", "Data/Models/a.md2.txt", true},
      {dir.path() + "/elsewhere/b.md2", "elsewhere/b.md2.txt", false},
      {"Data/../elsewhere/b.md2", "elsewhere/b.md2.txt", false},
      {"Data/Models/linked/b.md2", "elsewhere/b.md2.txt", false},
  };
  for (const auto& c : cases) {
    MD2Loader m;
    // Only the log is withheld; the model itself still loads from outside the folder.
    EXPECT_TRUE(m.loadModel(c.path.c_str(), false)) << c.path;
    if (c.logged)
      EXPECT_NE(readFile(c.log).find("Model: "), std::string::npos) << c.path;
    else
      EXPECT_EQ(readFile(c.log), "the player's own file") << c.path;
  }
}

TEST(MD2Loader, MissingFileFailsAndPathsNotEndingInMd2GetNoLog) {
  ScratchDir dir;
  MD2Loader missing;
  EXPECT_FALSE(missing.loadModel("nothere.md2", false));
  expectSafeEmpty(missing);

  // A wrong model line naming a map must neither truncate it nor get a log beside it.
  writeFile("map.txt", "START\nEND\n");
  MD2Loader wrong;
  EXPECT_FALSE(wrong.loadModel("map.txt", false));
  // The whole text is compared, so opening the map for writing would be noticed even if nothing
  // were written to it.
  EXPECT_EQ(readFile("map.txt"), "START\nEND\n");
  EXPECT_FALSE(fileExists("map.txt.txt"));
}

// Every malformed file is refused as a failed load. Run under AddressSanitizer
// these also prove nothing outside the file's buffer is read.
TEST(MD2Loader, MalformedFilesAreRefused) {
  ScratchDir dir;
  struct Case {
    const char* what;
    // Receives both the builder and its finished bytes. A case either patches the bytes directly
    // or changes the builder and encodes it again; the bytes are what gets loaded.
    std::function<void(Md2Builder&, std::vector<unsigned char>&)> spoil;
  };
  // Overwrites one header field and leaves the rest of the file valid, so a refusal can only come
  // from that field.
  auto setField = [](std::vector<unsigned char>& bytes, int32_t md2_header_t::*f, int32_t v) {
    std::memcpy(bytes.data() + Md2Builder::fieldOffset(f), &v, 4);
  };
  const std::vector<Case> cases = {
      {"truncated in the frames", [](Md2Builder&, auto& b) { b.resize(b.size() - 1); }},
      {"truncated header", [](Md2Builder&, auto& b) { b.resize(40); }},
      {"texture coordinates past the end",
       [&](Md2Builder&, auto& b) {
         // The offset equals the file size, so the very first coordinate would already lie
         // outside.
         setField(b, &md2_header_t::ofs_st, static_cast<int32_t>(b.size()));
       }},
      {"negative triangle offset",
       [&](Md2Builder&, auto& b) { setField(b, &md2_header_t::ofs_tris, -8); }},
      {"frames past the end",
       [&](Md2Builder&, auto& b) {
         // Twenty bytes remain, fewer than the 40 that scale, translation and name take up in a
         // single frame.
         setField(b, &md2_header_t::ofs_frames, static_cast<int32_t>(b.size()) - 20);
       }},
      {"huge frame count",
       [&](Md2Builder&, auto& b) { setField(b, &md2_header_t::num_frames, INT_MAX); }},
      {"huge vertex count",
       [&](Md2Builder&, auto& b) { setField(b, &md2_header_t::num_vertices, INT_MAX); }},
      {"frame count times frame size past 64 bits",
       [&](Md2Builder&, auto& b) {
         // A frame of 2^33 bytes, 2^31 - 1 times: the product wraps to -2^33.
         setField(b, &md2_header_t::num_vertices, INT_MAX - 9);
         // A frame takes 40 bytes plus 4 per vertex, and 40 + 4 * (2^31 - 10) is exactly 2^33. A
         // check comparing the wrapped, negative product with the file size would let it pass, so
         // the limit has to be tested without overflowing.
         setField(b, &md2_header_t::num_frames, INT_MAX);
       }},
      {"negative triangle count",
       [&](Md2Builder&, auto& b) { setField(b, &md2_header_t::num_tris, -1); }},
      {"no frames", [&](Md2Builder&, auto& b) { setField(b, &md2_header_t::num_frames, 0); }},
      {"zero skin width", [&](Md2Builder&, auto& b) { setField(b, &md2_header_t::skinwidth, 0); }},
      {"negative skin height",
       [&](Md2Builder&, auto& b) { setField(b, &md2_header_t::skinheight, -4); }},
      {"vertex index past the vertices",
       [](Md2Builder& m, auto& b) {
         // The model has three vertices, numbered 0 to 2, so 3 is the first index out of range.
         m.tris[0].vertex[1] = 3;
         b = m.bytes();
       }},
      {"texture index past the coordinates",
       [](Md2Builder& m, auto& b) {
         m.tris[0].st[2] = 3;
         b = m.bytes();
       }},
      {"normal index 162",
       [](Md2Builder& m, auto& b) {
         // The table has entries 0 to 161. This case and the next spoil different vertices in
         // different frames, so checking only the first frame or the first vertex would miss one
         // of them.
         m.frames[1].vertices[0].normal = 162;
         b = m.bytes();
       }},
      {"normal index 255",
       [](Md2Builder& m, auto& b) {
         m.frames[0].vertices[2].normal = 255;
         b = m.bytes();
       }},
  };
  for (const Case& c : cases) {
    // A new model for each case, since some of them change the builder itself.
    Md2Builder m = Md2Builder::moving({{"stand", 3}});
    std::vector<unsigned char> bytes = m.bytes();
    c.spoil(m, bytes);
    // An exact-size copy, so a read one byte too far is caught by the sanitizer.
    std::vector<unsigned char> exact(bytes);
    MD2Loader model;
    EXPECT_FALSE(model.loadFromMemory(exact.data(), exact.size())) << c.what;
    expectSafeEmpty(model);
  }
}

// The frames reach to the end of the file, so even a cut of one byte must be noticed. Length 0 is
// included, where the vector may hand over a null pointer.
TEST(MD2Loader, EveryTruncationOfAValidFileIsRefused) {
  ScratchDir dir;
  std::vector<unsigned char> full = Md2Builder::moving({{"stand", 2}, {"walk", 2}}).bytes();
  for (size_t len = 0; len < full.size(); ++len) {
    std::vector<unsigned char> cut(full.begin(), full.begin() + static_cast<long>(len));
    MD2Loader m;
    EXPECT_FALSE(m.loadFromMemory(cut.data(), cut.size())) << len;
    EXPECT_EQ(m.frameCount(), 0) << len;
  }
  // The uncut file has to load; otherwise the refusals above could have some other cause than the
  // cut.
  MD2Loader whole;
  EXPECT_TRUE(whole.loadFromMemory(full.data(), full.size()));
}

TEST(MD2Loader, BrokenFileIsReportedInTheErrorLog) {
  ScratchDir dir;
  Md2Builder b = Md2Builder::moving({{"stand", 2}});
  // The model has only three vertices. Ident and version are left valid, so the file counts as a
  // broken model and not as a foreign one.
  b.tris[0].vertex[0] = 9;
  b.write("bad.md2");
  MD2Loader m;
  EXPECT_FALSE(m.loadModel("bad.md2", false));
  EXPECT_NE(readFile("error.txt").find("bad.md2"), std::string::npos);
}

TEST(MD2Loader, BoundingBoxesAreInWorldAxesWithTheStatedStarts) {
  Md2Builder b = Md2Builder::moving({{"stand", 2}});
  // Model x 0..1 (frames), y 0..10, z 0..10; frame 1 moved to model y -20..-10.
  b.frames[1].translate[1] = -20.0f;
  // Raises frame 1 to model z 5..15. The shared box then takes its top from frame 1 and its
  // bottom, 0, from frame 0.
  b.frames[1].translate[2] = 5.0f;
  MD2Loader m;
  ASSERT_TRUE(load(m, b));
  // false asks for one box around all frames together, true for one box per frame. World x, y and
  // z come from model y, z and x.
  m.calculate_boundingBox(false);
  ASSERT_EQ(m.bboxes.size(), 1u);
  EXPECT_FALSE(m.bboxPerFrame);
  EXPECT_FLOAT_EQ(m.bboxes[0].maxX, 10.0f);  // model y
  EXPECT_FLOAT_EQ(m.bboxes[0].minX, -20.0f);
  EXPECT_FLOAT_EQ(m.bboxes[0].maxY, 15.0f);  // model z
  EXPECT_FLOAT_EQ(m.bboxes[0].minY, 0.0f);
  EXPECT_FLOAT_EQ(m.bboxes[0].maxZ, 1.0f);  // model x
  EXPECT_FLOAT_EQ(m.bboxes[0].minZ, 0.0f);

  m.calculate_boundingBox(true);
  ASSERT_EQ(m.bboxes.size(), 2u);
  EXPECT_TRUE(m.bboxPerFrame);
  // Frame 1 lies wholly at negative model y: its maximum stays at the start value.
  EXPECT_EQ(m.bboxes[1].maxX, 1.1754944e-38f);
  EXPECT_FLOAT_EQ(m.bboxes[1].minX, -20.0f);
  EXPECT_FLOAT_EQ(m.bboxes[0].maxX, 10.0f);
  // Frames beyond the model read as its nearest frame.
  EXPECT_EQ(m.calcBBoxForFrame(7).maxX, m.bboxes[1].maxX);
  // A negative frame number reads as frame 0.
  EXPECT_EQ(m.calcBBoxForFrame(-2).maxX, m.bboxes[0].maxX);
}

// A cube whose eight corners meet three faces each: with a texture coordinate
// per face corner there are 24 unique vertices, with one per position 8.
TEST(SOPerformance, UniqueVertexCountFollowsTextureSeams) {
  auto cube = [](bool seams) {
    Md2Builder b;
    Md2Frame f;
    f.name = "cube001";
    // The three bits of i are the corner's coordinates, so corner 5 is (1, 0, 1). Each corner also
    // has its own normal index.
    for (uint8_t i = 0; i < 8; ++i)
      f.vertices.push_back({uint8_t(i & 1), uint8_t((i >> 1) & 1), uint8_t((i >> 2) & 1), i});
    b.frames = {f};
    // Each face lists its corners in order around the edge, so the triangles 0-1-2 and 0-2-3
    // together cover it.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (int face = 0; face < 6; ++face) {
      uint16_t st[4];
      for (int k = 0; k < 4; ++k) {
        int v = faces[face][k];
        // Both variants store 24 coordinates, one for each face corner. With seams they all
        // differ; without, corners at the same position repeat the same values under different
        // indices. Expecting 8 there means vertices are merged by coordinate value and not by
        // index.
        b.st.push_back(seams ? md2_texCoord_t{int16_t(face * 4 + k), 0}
                             : md2_texCoord_t{int16_t(v), 0});
        st[k] = static_cast<uint16_t>(b.st.size() - 1);
      }
      const int* q = faces[face];
      b.tris.push_back({{uint16_t(q[0]), uint16_t(q[1]), uint16_t(q[2])}, {st[0], st[1], st[2]}});
      b.tris.push_back({{uint16_t(q[0]), uint16_t(q[2]), uint16_t(q[3])}, {st[0], st[2], st[3]}});
    }
    return b;
  };
  for (bool seams : {true, false}) {
    MD2Loader m;
    ASSERT_TRUE(load(m, cube(seams)));
    const SOPerformance& p = m.performance;
    EXPECT_EQ(p.uniqueCount, seams ? 24 : 8);
    // Twelve triangles with three corners each. The index array keeps every corner even where the
    // unique vertices are shared.
    ASSERT_EQ(p.indexArray.size(), 36u);
    ASSERT_EQ(p.vertexArray.size(), static_cast<size_t>(p.uniqueCount) * 3);
    // Every corner's unique vertex carries that corner's position and coordinate.
    for (int t = 0; t < 12; ++t)
      for (int k = 0; k < 3; ++k) {
        uint32_t u = p.indexArray[t * 3 + k];
        const D3Vector& pos = m.frames[0][m.triangles[t].vertex[k]];
        EXPECT_EQ(p.vertexArray[u * 3], pos.x);
        EXPECT_EQ(p.vertexArray[u * 3 + 2], pos.z);
        EXPECT_EQ(p.texCoordArray[u * 2], m.texCoords[m.triangles[t].st[k]].s / 64.0f);
        // uniqueSource leads from a unique vertex back to the model vertex it was made from.
        EXPECT_EQ(p.uniqueSource[u], m.triangles[t].vertex[k]);
      }
  }
}

TEST(SOPerformance, AnimateBlendsPositionsAndNormalsExactly) {
  Md2Builder b = Md2Builder::moving({{"stand", 3}});
  b.frames[2].vertices[1] = {8, 2, 4, 32};  // normal (0, 1, 0)
  MD2Loader m;
  ASSERT_TRUE(load(m, b));
  SOPerformance& p = m.performance;
  ASSERT_EQ(p.uniqueCount, 3);
  // Blending 8 with itself by weights 0.3 and 0.7 could round, hence the exact comparisons: a
  // single frame must come out unchanged. Elements 3 to 5 of the arrays belong to the second
  // unique vertex.
  p.animate(2, 2, 0.7);  // one frame, any weight: that frame exactly
  EXPECT_EQ(p.vertexArray[3], 8.0f);
  EXPECT_EQ(p.vertexArray[4], 2.0f);
  EXPECT_EQ(p.normalArray[4], 1.0f);
  // The weight belongs to the second frame. For y, 10 * 0.75 + 2 * 0.25 gives 8.
  p.animate(0, 2, 0.25);
  // Entry 5 is (0, 0, 1), so blending it with (0, 1, 0) gives (0, 0.25, 0.75), about 0.79 long.
  // Scaling it back to length 1 would break the two normal checks below.
  const float n5[3] = {MD2Loader::normalTable[5][0], MD2Loader::normalTable[5][1],
                       MD2Loader::normalTable[5][2]};
  EXPECT_FLOAT_EQ(p.vertexArray[3], 8.0f * 0.25f);  // x from 0 to 8
  EXPECT_FLOAT_EQ(p.vertexArray[4], 10.0f * 0.75f + 2.0f * 0.25f);
  EXPECT_FLOAT_EQ(p.normalArray[4], n5[1] * 0.75f + 1.0f * 0.25f);  // not renormalised
  EXPECT_FLOAT_EQ(p.normalArray[5], n5[2] * 0.75f);
  // Frames beyond the model read as its last frame rather than past its arrays.
  p.animate(9, -4, 0.5);
  // Frame 9 reads as frame 2, where x is 8, and frame -4 as frame 0, where x is 0; halfway between
  // them is 4.
  EXPECT_FLOAT_EQ(p.vertexArray[3], 4.0f);
}

// A fan of triangles over `corners` vertices, each corner with its own texture
// coordinate, and frames whose vertices and normal indices all differ.
Md2Builder fan(int corners, int frames) {
  Md2Builder b;
  for (int v = 0; v < corners; ++v) b.st.push_back({int16_t(v), int16_t(2 * v)});
  for (int v = 1; v + 1 < corners; ++v)
    b.tris.push_back({{0, uint16_t(v), uint16_t(v + 1)}, {0, uint16_t(v), uint16_t(v + 1)}});
  for (int f = 0; f < frames; ++f) {
    Md2Frame fr;
    fr.name = "walk" + std::string(f < 9 ? "00" : "0") + std::to_string(f + 1);
    for (int v = 0; v < corners; ++v)
      fr.vertices.push_back({uint8_t(3 * v + 7 * f), uint8_t(250 - 5 * v - f), uint8_t(v * v + f),
                             uint8_t((11 * v + 13 * f) % kMd2NormalCount)});
    b.frames.push_back(fr);
  }
  return b;
}

TEST(SOPerformance, BlendOfEveryUniqueVertexMatchesThePlainFormula) {
  // Unique counts whose arrays end on, just before and just after a group of lanes.
  for (int corners : {3, 8, 11, 16, 29}) {
    SCOPED_TRACE(testing::Message() << corners << " vertices");
    MD2Loader m;
    ASSERT_TRUE(load(m, fan(corners, 4)));
    SOPerformance& p = m.performance;
    ASSERT_EQ(p.uniqueCount, corners);
    struct Blend {
      int current, next;
      double blend;
    } blends[] = {{0, 1, 0.3}, {2, 3, 0.9}, {3, 0, 0.55}, {1, 1, 0.4}, {2, 3, 0.9}, {0, 1, 0.3}};
    for (const Blend& c : blends) {
      p.animate(c.current, c.next, c.blend);
      float b = c.current == c.next ? 0.0f : float(c.blend), a = 1.0f - b;
      for (int j = 0; j < corners; ++j) {
        const D3Vector& pc = m.frames[c.current][p.uniqueSource[j]];
        const D3Vector& pn = m.frames[c.next][p.uniqueSource[j]];
        const float* nc = MD2Loader::normalTable[pc.l];
        const float* nn = MD2Loader::normalTable[pn.l];
        const float pos[3] = {pn.x * b + pc.x * a, pn.y * b + pc.y * a, pn.z * b + pc.z * a};
        for (int k = 0; k < 3; ++k) {
          ASSERT_EQ(p.vertexArray[3 * j + k], pos[k])
              << "vertex " << j << " frames " << c.current << "->" << c.next;
          ASSERT_EQ(p.normalArray[3 * j + k], nn[k] * b + nc[k] * a)
              << "normal " << j << " frames " << c.current << "->" << c.next;
        }
      }
    }
  }
}

TEST(MD2Loader, NormalTableHoldsUnitVectorsSymmetricUnderSignAndAxisTurns) {
  // Returns the first entry matching within the tolerance, or -1 if there is none.
  auto find = [](float x, float y, float z) {
    for (int i = 0; i < kMd2NormalCount; ++i) {
      const float* n = MD2Loader::normalTable[i];
      if (std::fabs(n[0] - x) < 1e-5f && std::fabs(n[1] - y) < 1e-5f && std::fabs(n[2] - z) < 1e-5f)
        return i;
    }
    return -1;
  };
  // Models store only indices into this table, so the order of the entries is as binding as their
  // values. Other tests here rely on 5 and 32.
  EXPECT_EQ(find(0, 0, 1), 5);
  EXPECT_EQ(find(0, 1, 0), 32);
  EXPECT_EQ(find(1, 0, 0), 52);
  for (int i = 0; i < kMd2NormalCount; ++i) {
    const float* n = MD2Loader::normalTable[i];
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f) << i;
    // Mirroring or turning an entry must lead to another entry, so a single mistyped number
    // usually leaves some vector without its partner even when its length still looks right.
    EXPECT_GE(find(-n[0], n[1], n[2]), 0) << i;
    EXPECT_GE(find(n[0], -n[1], -n[2]), 0) << i;
    EXPECT_GE(find(n[1], n[2], n[0]), 0) << i;
    // The search returns the first match, so getting i back proves that no earlier entry equals
    // this one.
    EXPECT_EQ(find(n[0], n[1], n[2]), i) << "entries are distinct";
  }
}

TEST(MD2Loader, ReadingAnotherModelReplacesEverythingOfTheFirst) {
  ScratchDir dir;
  MD2Loader m;
  // The first model has six frames and two sets, more than the second, so anything left over from
  // it would show in the counts.
  ASSERT_TRUE(load(m, Md2Builder::moving({{"stand", 4}, {"walk", 2}})));
  Md2Builder second = Md2Builder::moving({{"fly", 2}});
  // Values unlike the default geometry, so that the array check below can tell which model the
  // arrays were built from.
  second.frames[0].vertices[0] = {9, 9, 9, 32};
  ASSERT_TRUE(load(m, second));
  EXPECT_EQ(m.frameCount(), 2);
  ASSERT_EQ(m.animations.size(), 1u);
  EXPECT_EQ(m.animations[0]->name, "fly");
  // The performance object refers to the model's frame array instead of copying it, so a reload
  // has to point it at the new array.
  EXPECT_EQ(m.performance.frames, m.frames);
  EXPECT_EQ(m.performance.header.num_frames, 2);
  EXPECT_EQ(m.performance.vertexArray[0], 9.0f) << "arrays built from the new model";
  // Long enough for a complete header but with the wrong ident. A failed load also drops the model
  // that was there before instead of keeping it.
  std::vector<unsigned char> junk(100, 7);
  EXPECT_FALSE(m.loadFromMemory(junk.data(), junk.size()));
  EXPECT_EQ(m.performance.uniqueCount, 0);
  EXPECT_TRUE(m.performance.vertexArray.empty());
}
