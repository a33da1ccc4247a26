// Texture decoding without a window: orientation (the buffer starts with the
// picture's top row), byte order, alpha and transparency, content detection
// before the file name, missing files; the class-wide filter selection.
#include <gtest/gtest.h>

#include "ImageWriter.h"
#include "TestSupport.h"
#include "render/Texture.h"

namespace {
// Writes small pictures to a scratch directory, runs them through Init and Decode, and compares
// size, flags and single pixels of the decoded buffer with the colours that went in. A refused or
// unreadable picture must leave the texture empty, with no buffer and zero width. The filter test
// decodes nothing: it sets texture ids by hand and watches which one ShowImage returns.
const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 128};

// Row 0 is the top row. With width 2, pixel (1, 2) starts at byte (2 * 2 + 1) * 4 = 20. There is
// no bounds check, so call it after a successful Decode and with coordinates inside the picture.
std::vector<unsigned char> pixel(const Texture& t, int x, int row) {
  const unsigned char* p = t.data + (row * t.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}
}  // namespace

TEST(TextureDecode, BufferStartsWithTheTopRowInRgbaOrder) {
  ScratchDir dir;
  // Each row starts with a different colour, so a vertical flip would put green at (0, 0), and
  // swapped red and blue would turn the first pixel into 0, 0, 255.
  ASSERT_TRUE(writeImage("rows.png", FIF_PNG, 32, {{kRed, kRed}, {kBlue, kBlue}, {kGreen, kRed}}));
  Texture t;
  t.Init("rows.png");
  ASSERT_TRUE(t.Decode());
  EXPECT_EQ(t.width, 2);
  EXPECT_EQ(t.height, 3);
  EXPECT_EQ(t.bytesPerPixel, 4);
  EXPECT_EQ(pixel(t, 0, 0), (std::vector<unsigned char>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(t, 1, 1), (std::vector<unsigned char>{0, 0, 255, 255}));
  EXPECT_EQ(pixel(t, 0, 2), (std::vector<unsigned char>{0, 255, 0, 128}));
  EXPECT_EQ(pixel(t, 1, 2), (std::vector<unsigned char>{255, 0, 0, 255}));
  t.FreeData();
  EXPECT_EQ(t.data, nullptr);
}

TEST(TextureDecode, JpegIsOpaqueAndPngWithAlphaIsTransparent) {
  struct Case {
    const char* file;
    FREE_IMAGE_FORMAT fif;
    int bpp;
    bool transparent;
  };
  const Case cases[] = {{"opaque.jpg", FIF_JPEG, 24, false},
                        {"opaque.png", FIF_PNG, 24, false},
                        {"alpha.png", FIF_PNG, 32, true}};
  for (const Case& c : cases) {
    ScratchDir dir;
    // JPEG compresses in 8 x 8 blocks, so one flat block keeps its colour almost exactly.
    std::vector<std::vector<Rgba>> rows(8, std::vector<Rgba>(8, kGreen));
    ASSERT_TRUE(writeImage(c.file, c.fif, c.bpp, rows)) << c.file;
    Texture t;
    t.Init(c.file);
    ASSERT_TRUE(t.Decode()) << c.file;
    EXPECT_EQ(t.transparent, c.transparent) << c.file;
    EXPECT_EQ(t.bytesPerPixel, 4) << c.file;
    std::vector<unsigned char> p = pixel(t, 3, 3);
    // The source colour has alpha 128 in every case. The 24-bit files cannot hold it and come back
    // fully opaque.
    EXPECT_EQ(p[3], c.transparent ? 128 : 255) << c.file;
    EXPECT_NEAR(p[1], 255, 3) << c.file;  // green survives (JPEG within a few steps)
    EXPECT_NEAR(p[0], 0, 3) << c.file;
  }
}

TEST(TextureDecode, ContentDecidesTheFormatBeforeTheName) {
  // A misleading extension, an unknown one and none at all.
  const char* names[] = {"really_png.jpg", "really_png.dat", "really_png"};
  for (const char* n : names) {
    ScratchDir dir;
    ASSERT_TRUE(writeImage(n, FIF_PNG, 32, {{kBlue}, {kGreen}}));
    Texture t;
    t.Init(n);
    ASSERT_TRUE(t.Decode()) << n;
    EXPECT_EQ(t.height, 2) << n;
    EXPECT_TRUE(t.transparent) << n;
    EXPECT_EQ(pixel(t, 0, 0)[2], 255) << n;
  }
}

TEST(TextureDecode, MissingOrUnreadableFilesGiveAnEmptyImage) {
  ScratchDir dir;
  writeFile("notes.txt", "not a picture");
  // The signature is a valid PNG one, so recognising the type is not enough; the failure has to
  // come from reading what follows.
  writeFile("broken.png", "\x89PNG\r\n\x1a\nbroken");
  for (const char* n : {"nothere.png", "notes.txt", "broken.png", ""}) {
    Texture t;
    t.Init(n);
    EXPECT_FALSE(t.Decode()) << n;
    EXPECT_EQ(t.width, 0) << n;
    EXPECT_EQ(t.height, 0) << n;
    EXPECT_EQ(t.data, nullptr) << n;
    EXPECT_FALSE(t.transparent) << n;
  }
}

TEST(TextureFilter, ChangeFilterCyclesAndShowImagePicksTheClassWideCopy) {
  Texture t;
  t.ids[0] = 11, t.ids[1] = 12, t.ids[2] = 13;
  const int after[3] = {1, 2, 0};
  // Calling with a number selects that filter, calling without one steps to the next, and 2 wraps
  // round to 0.
  for (int from = 0; from < 3; ++from) {
    Texture::ChangeFilter(from);
    Texture::ChangeFilter();
    EXPECT_EQ(Texture::cur_filter, after[from]);
  }
  Texture::ChangeFilter(1);
  EXPECT_EQ(t.ShowImage(), 12u);
  Texture::ChangeFilter(0);
  EXPECT_EQ(t.ShowImage(), 11u);
  // An explicit index wins over the class-wide filter, which is still 0 here.
  EXPECT_EQ(t.ShowImage(2), 13u);
  Texture::ChangeFilter(2);
  t.ids[0] = t.ids[1] = t.ids[2] = 0;  // nothing to delete without a context
}

// Hostile pictures are refused before any pixel is decoded: another format under a
// shipped name, a header asking for a huge picture, a picture over the size limit.
TEST(TextureDecode, RefusesOtherFormatsAndOversizedPictures) {
  ScratchDir dir;
  // An 18-byte run-length TGA header asking for 19789 x 20557 pixels, named as a JPEG.
  const unsigned char tga[18] = {0, 0, 10, 0,    0,    0,    0,    0,  0,
                                 0, 0, 0,  0x4D, 0x4D, 0x4D, 0x50, 24, 0};
  // The length is passed explicitly because the header begins with a zero byte, which would end a
  // C string.
  writeFile("huge.jpg", std::string(reinterpret_cast<const char*>(tga), sizeof tga));
  // One pixel above the accepted width; fine.png sits exactly on the limit of 4096.
  ASSERT_TRUE(writeImage("wide.png", FIF_PNG, 24, {std::vector<Rgba>(4097, kRed)}));
  ASSERT_TRUE(writeImage("fine.png", FIF_PNG, 24, {std::vector<Rgba>(4096, kRed)}));
  // This picture is small and correctly named, so its format is the reason left to refuse it.
  ASSERT_TRUE(writeImage("picture.bmp", FIF_BMP, 24, {{kRed, kBlue}}));
  for (const char* n : {"huge.jpg", "wide.png", "picture.bmp"}) {
    Texture t;
    t.Init(n);
    EXPECT_FALSE(t.Decode()) << n;
    EXPECT_EQ(t.data, nullptr) << n;
    EXPECT_EQ(t.width, 0) << n;
  }
  EXPECT_NE(readFile("error.txt").find("refused huge.jpg"), std::string::npos);
  Texture fine;
  fine.Init("fine.png");
  EXPECT_TRUE(fine.Decode());
  EXPECT_EQ(fine.width, 4096);
}
