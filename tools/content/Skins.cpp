// Procedural textures. Everything is a function of pixel position and fixed seeds, so the
// same bytes come out on every run; tiling textures use noise with a matching period.
// Sections: painting helpers; creatures; furniture and items; walls, floors, sky and effects; title
// lettering and the menu backdrop; writing every skin.
#include "Skins.h"

#include <cmath>
#include <functional>

#include "Image.h"
#include "Noise.h"
#include "SkinLayout.h"

namespace {

const float kPi = 3.14159265f;
using Painter = std::function<Rgba(float u, float v, int x, int y)>;

// ---- painting helpers ----

// Paints the region r of img with p; u, v run over [0, 1) inside the region.
void paint(Image& img, const Rect& r, const Painter& p) {
  // Edges are half-open, so regions that share an edge never overwrite each other: kSkin fills x =
  // 0 to 63 and kHair starts at 64. In a 64-pixel region u stops at 63/64, so int(u * n) in the
  // painters stays below n.
  for (int y = int(r.v0); y < int(r.v1); y++)
    for (int x = int(r.u0); x < int(r.u1); x++)
      img.at(x, y) = p((x - r.u0) / (r.u1 - r.u0), (y - r.v0) / (r.v1 - r.v0), x, y);
}
// Here u and v span the whole image, so a pattern with a whole number of cycles over 0..1 meets
// itself at the borders when the texture repeats.
void paintAll(Image& img, const Painter& p) {
  paint(img, Rect{0, 0, float(img.width), float(img.height)}, p);
}
// Alpha passes through unchanged. A factor above 1 brightens, and nothing is clamped here.
Rgba shade(Rgba c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

Rgba wood(float u, float v, uint32_t seed, Rgba light, Rgba dark) {
  float n = Noise::fractal(u, v, 4, 4, seed);
  // Both regular terms make whole cycles over 0..1, 14 along v and one along u; the noise bends
  // the rings out of line.
  float rings = 0.5f + 0.5f * std::sin((v * 14 + n * 5 + std::sin(u * 2 * kPi) * 0.6f) * 2 * kPi);
  // Sampled 16 times more densely in u than in v, so the grain forms streaks along v. The shifted
  // seed keeps it from following the noise that bends the rings.
  float grain = Noise::fractal(u * 8, v * 0.5f, 8, 2, seed + 9);
  return Image::mix(dark, light, 0.35f + 0.45f * rings + 0.2f * grain);
}
Rgba fabric(float u, float v, int x, int y, Rgba base, uint32_t seed) {
  // The weave counts pixels, not u and v, so threads are equally thick in regions of different
  // size. Diagonal bands two pixels wide alternate 1 and 0.9, and even columns drop by 0.95, so
  // the darkest thread is 0.9 * 0.95 = 0.855. It repeats every 4 pixels.
  float weave = ((x + y) % 4 < 2 ? 1.0f : 0.9f) * ((x % 2) ? 1.0f : 0.95f);
  float n = Noise::fractal(u, v, 8, 3, seed);
  return shade(base, weave * (0.85f + 0.3f * n));
}

// ---- creatures ----

bool human(const std::string& path, Rgba shirt, Rgba trousers, Rgba hair, bool stripes,
           bool dots = false, Rgba shoes = Image::rgb(50, 35, 30)) {
  Image img(256, 256);
  Rgba skin = Image::rgb(232, 186, 150);
  paint(img, SkinLayout::kSkin, [&](float u, float v, int, int) {
    return shade(skin, 0.93f + 0.1f * Noise::fractal(u, v, 4, 2, 3));
  });
  paint(img, SkinLayout::kHair, [&](float u, float v, int, int) {
    // Noise runs much faster across u than along v, which draws it out into strands down the
    // region.
    float s = Noise::fractal(u * 4, v * 0.3f, 16, 2, 5);
    return shade(hair, 0.7f + 0.5f * s);
  });
  paint(img, SkinLayout::kShoe,
        [&](float u, float v, int, int) { return shade(shoes, 0.8f + 0.4f * v); });
  paint(img, SkinLayout::kEye, [](float u, float v, int, int) {
    // The region is square, so the pupil comes out round, with a radius of 0.18 * 32, nearly 6
    // pixels.
    float d = std::hypot(u - 0.5f, v - 0.5f);
    return d < 0.18f ? Image::rgb(10, 10, 10) : Image::rgb(70, 110, 160);
  });
  paint(img, SkinLayout::kEyeWhite,
        [](float, float, int, int) { return Image::rgb(245, 245, 240); });
  paint(img, SkinLayout::kMouth,
        [](float, float v, int, int) { return shade(Image::rgb(170, 60, 60), 0.8f + 0.3f * v); });
  paint(img, SkinLayout::kShirt, [&](float u, float v, int x, int y) {
    Rgba c = fabric(u, v, x, y, shirt, 11);
    // Sixteen bands over 128 rows make each 8 pixels high; the odd ones are darkened, after the
    // weave is applied, so the threads show through.
    if (stripes && int(v * 16) % 2) c = shade(c, 0.75f);
    return c;
  });
  paint(img, SkinLayout::kTrousers, [&](float u, float v, int x, int y) {
    Rgba c = fabric(u, v, x, y, trousers, 13);
    // Each cell gets its own coordinates from -0.5 to 0.5 with a dot at the centre. Cells are 16
    // pixels wide but about 21 high, so the radius of 0.22 cells gives dots slightly taller than
    // wide. Their flat colour replaces the weave.
    float du = std::fmod(u * 8, 1.f) - 0.5f, dv = std::fmod(v * 6, 1.f) - 0.5f;
    if (dots && du * du + dv * dv < 0.05f) c = Image::rgb(240, 235, 220);
    return c;
  });
  // The buckle colour ignores v, so it fills the full height of the region, in columns 58 to 70 of
  // 128.
  paint(img, SkinLayout::kBelt, [](float u, float, int, int) {
    return std::fabs(u - 0.5f) < 0.05f ? Image::rgb(200, 180, 60) : Image::rgb(60, 40, 25);
  });
  paint(img, SkinLayout::kFace, [&](float u, float v, int, int) { return shade(skin, 0.95f); });
  return img.saveJpeg(path);
}

bool insect(const std::string& path) {
  Image img(128, 128);
  paint(img, SkinLayout::kInsectBody, [](float u, float v, int, int) {
    Rgba dark = Image::rgb(45, 35, 30), light = Image::rgb(150, 120, 80);
    // Eight bands of 8 pixels along v, starting with a dark one; only the light bands brighten
    // along u.
    return int(v * 8) % 2 ? shade(light, 0.9f + 0.2f * u) : dark;
  });
  paint(img, SkinLayout::kInsectLeg,
        [](float u, float, int, int) { return shade(Image::rgb(40, 30, 25), 0.8f + 0.4f * u); });
  paint(img, SkinLayout::kInsectEye, [](float u, float v, int x, int y) {
    // Integer division groups pixels into 3 x 3 facets, counted from the image origin. The region
    // starts at x = 64, which is no multiple of 3, so its first column of facets is two pixels
    // wide.
    return ((x / 3 + y / 3) % 2) ? Image::rgb(150, 20, 15) : Image::rgb(90, 10, 10);
  });
  paint(img, SkinLayout::kInsectWing, [](float u, float v, int, int) {
    // Veins lie where the sines cross zero, at sixths of u and thirds of v, each one pixel wide. A
    // third of 64 rows is 21.33, so row 21 misses the zero by a third of a pixel and gives about
    // 0.049. A v threshold below that would lose both inner lines.
    float vein =
        std::fabs(std::sin(u * 6 * kPi)) < 0.08f || std::fabs(std::sin(v * 3 * kPi)) < 0.05f;
    return vein ? Image::rgb(110, 110, 130) : Image::rgb(205, 220, 235);
  });
  return img.saveJpeg(path);
}

bool bird(const std::string& path) {
  Image img(128, 128);
  paint(img, SkinLayout::kFeather, [](float u, float v, int, int) {
    // Ten cycles along u and three along v slant the bars, and as whole numbers they close up at
    // the region's edges.
    float f = 0.5f + 0.5f * std::sin((u * 10 + v * 3) * 2 * kPi);
    Rgba a = Image::rgb(120, 85, 55), b = Image::rgb(80, 55, 35);
    // The weights 0.6 and 0.4 add up to 1, so bars and noise share the full span between the two
    // browns.
    return Image::mix(b, a, f * 0.6f + 0.4f * Noise::fractal(u, v, 8, 2, 21));
  });
  paint(img, SkinLayout::kBelly, [](float u, float v, int, int) {
    return shade(Image::rgb(215, 200, 170), 0.9f + 0.15f * Noise::fractal(u, v, 8, 2, 22));
  });
  paint(img, SkinLayout::kBeak, [](float, float, int, int) { return Image::rgb(230, 170, 40); });
  paint(img, SkinLayout::kBirdEye, [](float, float, int, int) { return Image::rgb(15, 15, 15); });
  paint(img, SkinLayout::kWingTip, [](float u, float, int, int) {
    return int(u * 8) % 2 ? Image::rgb(40, 35, 30) : Image::rgb(70, 60, 50);
  });
  return img.saveJpeg(path);
}

// ---- furniture and items ----

bool furniture(const std::string& path) {
  Image img(512, 512);
  paint(img, SkinLayout::kWood, [](float u, float v, int, int) {
    return wood(u, v, 31, Image::rgb(190, 135, 80), Image::rgb(120, 75, 40));
  });
  paint(img, SkinLayout::kFabric, [](float u, float v, int x, int y) {
    return fabric(u, v, x, y, Image::rgb(150, 45, 50), 32);
  });
  paint(img, SkinLayout::kSheet, [](float u, float v, int x, int y) {
    return fabric(u, v, x, y, Image::rgb(240, 238, 230), 33);
  });
  paint(img, SkinLayout::kBlanket, [](float u, float v, int x, int y) {
    // The region is twice as wide as high, so the 8 x 8 checks are 32 pixels wide and 16 high.
    bool check = (int(u * 8) + int(v * 8)) % 2;
    return fabric(u, v, x, y, check ? Image::rgb(60, 90, 160) : Image::rgb(90, 130, 200), 34);
  });
  paint(img, SkinLayout::kBooks, [](float u, float v, int x, int) {
    int book = int(u * 20);
    Rgba colours[5] = {Image::rgb(150, 30, 30), Image::rgb(30, 80, 140), Image::rgb(40, 120, 60),
                       Image::rgb(200, 170, 60), Image::rgb(90, 50, 110)};
    // Stepping by 7 modulo 5 visits the colours in the order 0, 2, 4, 1, 3, so neighbouring spines
    // always differ.
    Rgba c = colours[(book * 7) % 5];
    float edge = std::fmod(u * 20, 1.f);
    // The dark gap between books is tested first, so the gilt bands below stop at each spine's
    // edge.
    if (edge < 0.08f) return Image::rgb(30, 25, 20);
    if (std::fabs(v - 0.25f) < 0.03f || std::fabs(v - 0.75f) < 0.03f)
      return Image::rgb(220, 200, 120);
    // The hash depends on the book number alone, which gives a whole spine one brightness instead
    // of speckles.
    return shade(c, 0.85f + 0.3f * Noise::hash(book, 0, 35));
  });
  paint(img, SkinLayout::kMetal, [](float u, float v, int, int) {
    return shade(Image::rgb(180, 180, 185), 0.8f + 0.3f * v);
  });
  paint(img, SkinLayout::kPaint, [](float u, float v, int, int) {
    return shade(Image::rgb(235, 232, 220), 0.95f + 0.05f * Noise::fractal(u, v, 4, 2, 36));
  });
  return img.saveJpeg(path);
}

bool window(const std::string& path) {
  Image img(128, 128);
  paint(img, SkinLayout::kFrame, [](float u, float v, int, int) {
    return shade(Image::rgb(240, 240, 235), 0.9f + 0.1f * u);
  });
  paint(img, SkinLayout::kGlass, [](float u, float v, int, int) {
    // The streak runs from corner to corner and lifts the alpha too, from 0.28 to 0.53, so the
    // reflection is less see-through than the glass around it.
    float streak = std::fabs(u - v) < 0.08f ? 0.25f : 0.f;
    return Rgba{0.75f + streak, 0.88f + streak * 0.5f, 0.95f, 0.28f + streak};
  });
  // The glass needs its alpha, which JPEG cannot store.
  return img.savePng(path);
}

bool plant(const std::string& path) {
  Image img(256, 256, {0, 0, 0, 0});
  paint(img, SkinLayout::kLeaf, [](float u, float v, int, int) {
    // Five leaves side by side; each a pointed ellipse with a midrib.
    float lu = std::fmod(u * 5, 1.f) * 2 - 1, lv = v * 2 - 1;
    // lv runs from -1 at the top to 1 at the bottom, where the root closes the leaf to a point.
    // The last factor makes the upper half fuller: the half-width is about 0.90 at lv = -0.5 but
    // 0.66 at 0.5. It stays below 1, so neighbouring leaves never touch. The max keeps the root's
    // argument from going negative.
    float width = 0.9f * std::sqrt(std::max(0.f, 1 - lv * lv)) * (0.7f + 0.3f * (1 - lv));
    // Cut-out pixels keep a dark green under zero alpha, so texture filtering at the leaf edge
    // blends towards green.
    if (std::fabs(lu) > width) return Rgba{0.1f, 0.3f, 0.1f, 0};
    Rgba c = Image::mix(Image::rgb(40, 110, 40), Image::rgb(90, 170, 70), (lv + 1) / 2);
    if (std::fabs(lu) < 0.05f) c = Image::rgb(150, 200, 120);
    return c;
  });
  // The top 10 of the 64 rows are darker by 0.15 and set off the rim.
  paint(img, SkinLayout::kPot, [](float u, float v, int, int) {
    return shade(Image::rgb(190, 90, 55),
                 0.85f + 0.2f * Noise::fractal(u, v, 4, 2, 41) - (v < 0.15f ? 0.15f : 0));
  });
  paint(img, SkinLayout::kSoil, [](float u, float v, int, int) {
    return shade(Image::rgb(80, 55, 35), 0.7f + 0.5f * Noise::fractal(u, v, 16, 2, 42));
  });
  return img.savePng(path);
}

bool egg(const std::string& path) {
  Image img(64, 64);
  paintAll(img, [](float u, float v, int x, int y) {
    Rgba c = Image::rgb(240, 232, 210);
    // The hash takes the 3 x 3 block rather than the pixel, so a speck covers its whole block.
    if (Noise::hash(x / 3, y / 3, 51) > 0.92f) c = Image::rgb(150, 120, 90);
    return shade(c, 0.92f + 0.08f * Noise::fractal(u, v, 4, 2, 52));
  });
  return img.saveJpeg(path);
}

bool plug(const std::string& path) {
  Image img(128, 128);
  paint(img, SkinLayout::kPlastic, [](float u, float v, int, int) {
    return shade(Image::rgb(235, 235, 230), 0.9f + 0.1f * v);
  });
  paint(img, SkinLayout::kVent, [](float u, float v, int, int) {
    return int(v * 10) % 2 ? Image::rgb(60, 120, 60) : Image::rgb(210, 215, 210);
  });
  paint(img, SkinLayout::kGlow, [](float u, float v, int, int) {
    float d = std::hypot(u - 0.5f, v - 0.5f);
    // The blend is complete at d = 0.5, the middle of each side; the corners lie further out, at
    // about 0.71, and the min holds them at plain orange.
    return Image::mix(Image::rgb(255, 230, 120), Image::rgb(230, 100, 20), std::min(1.f, d * 2));
  });
  paint(img, SkinLayout::kProng,
        [](float, float v, int, int) { return shade(Image::rgb(200, 180, 110), 0.8f + 0.3f * v); });
  return img.saveJpeg(path);
}

bool bowl(const std::string& path) {
  Image img(128, 128);
  paint(img, SkinLayout::kCeramic, [](float u, float v, int, int) {
    // The blue band covers rows 16 to 23 of the region's 64.
    return std::fabs(v - 0.3f) < 0.06f ? Image::rgb(40, 80, 160) : Image::rgb(240, 240, 245);
  });
  paint(img, SkinLayout::kOrange, [](float u, float v, int x, int y) {
    return shade(Image::rgb(240, 140, 20), 0.85f + 0.2f * Noise::hash(x, y, 61));
  });
  paint(img, SkinLayout::kApple, [](float u, float v, int, int) {
    // The factor 0.6 holds back the green, so red stays dominant.
    return Image::mix(Image::rgb(200, 30, 30), Image::rgb(120, 170, 40),
                      Noise::fractal(u, v, 4, 2, 62) * 0.6f);
  });
  return img.saveJpeg(path);
}

bool fan(const std::string& path) {
  Image img(128, 128);
  paint(img, SkinLayout::kFanBody, [](float u, float v, int, int) {
    return shade(Image::rgb(90, 110, 140), 0.8f + 0.3f * v);
  });
  paint(img, SkinLayout::kBlade, [](float u, float v, int, int) {
    return shade(Image::rgb(200, 220, 240), 0.85f + 0.15f * u);
  });
  paint(img, SkinLayout::kGrille, [](float u, float v, int x, int y) {
    // Bars two pixels wide every 8 pixels. The region starts and ends on multiples of 8, so it
    // holds whole cells only.
    return (x % 8 < 2 || y % 8 < 2) ? Image::rgb(60, 60, 65) : Image::rgb(170, 175, 180);
  });
  return img.saveJpeg(path);
}

bool lamp(const std::string& path) {
  Image img(128, 128);
  paint(img, SkinLayout::kLampMetal, [](float u, float v, int, int) {
    return shade(Image::rgb(190, 160, 90), 0.7f + 0.4f * u);
  });
  paint(img, SkinLayout::kShade, [](float u, float v, int x, int y) {
    return fabric(u, v, x, y, Image::rgb(250, 225, 170), 71);
  });
  paint(img, SkinLayout::kBulb,
        [](float u, float v, int, int) { return Image::rgb(255, 250, 215); });
  return img.saveJpeg(path);
}

// ---- walls, floors, sky and effects ----

bool wallpaper(const std::string& path, Rgba base, Rgba pattern, uint32_t seed, bool floral) {
  Image img(256, 256);
  paintAll(img, [&](float u, float v, int, int) {
    float n = Noise::fractal(u, v, 8, 3, seed);
    Rgba c = shade(base, 0.94f + 0.1f * n);
    if (!floral) {
      // Eight stripes of 32 pixels fill the width exactly, so the paper repeats without a seam. In
      // each, the broad line takes 6 pixels and the faint one a single pixel, at offset 15.
      float s = std::fmod(u * 8, 1.f);
      if (s < 0.18f)
        c = Image::mix(c, pattern, 0.7f);
      else if (s > 0.45f && s < 0.5f)
        c = Image::mix(c, pattern, 0.4f);
    } else {
      // The second pass shifts the grid by half a cell both ways, setting a flower between every
      // four of the first.
      for (int k = 0; k < 2; k++) {
        float cu = std::fmod(u * 4 + k * 0.5f, 1.f) - 0.5f,
              cv = std::fmod(v * 4 + k * 0.5f, 1.f) - 0.5f;
        float r = std::hypot(cu, cv), a = std::atan2(cv, cu);
        // The cosine gives five petals, with a radius between 0.14 and 0.30 of a 64-pixel cell.
        // Below 0.5 no flower is cut at its cell's border, and flowers of the two grids, 0.71
        // apart, cannot overlap. The solid core of 0.07 always lies inside the petals.
        float petal = 0.22f + 0.08f * std::cos(5 * a);
        if (r < petal) c = Image::mix(c, pattern, r < 0.07f ? 1.f : 0.75f);
      }
    }
    return c;
  });
  return img.saveJpeg(path);
}

bool parquet(const std::string& path) {
  Image img(256, 256);
  paintAll(img, [](float u, float v, int x, int y) {
    // Planks 1/4 wide, staggered every other row of 1/2 length.
    int col = int(u * 4);
    float off = (col % 2) * 0.5f;
    float pv = std::fmod(v + off, 1.f);
    int row = int(pv * 2);
    // The seed runs from 80 to 87, one for each of the eight planks, so the grain breaks at every
    // joint.
    Rgba c = wood(std::fmod(u * 4, 1.f) * 0.25f + col * 0.25f, pv * 0.5f, 80 + col * 2 + row,
                  Image::rgb(200, 150, 95), Image::rgb(140, 95, 55));
    // Planks are 64 pixels wide and 128 long, so the two thresholds both give dark joints two
    // pixels wide.
    if (std::fmod(u * 4, 1.f) < 0.02f || std::fmod(pv * 2, 1.f) < 0.01f) c = shade(c, 0.5f);
    return c;
  });
  return img.saveJpeg(path);
}

bool tiles(const std::string& path) {
  Image img(256, 256);
  paintAll(img, [](float u, float v, int x, int y) {
    // An even number of tiles each way keeps the light and dark order intact where the texture
    // repeats.
    int tx = int(u * 4), ty = int(v * 4);
    bool dark = (tx + ty) % 2;
    Rgba c = dark ? Image::rgb(70, 90, 110) : Image::rgb(225, 228, 232);
    c = shade(c, 0.92f + 0.12f * Noise::fractal(u, v, 16, 2, 90));
    // Grout is drawn last, over the shading, and only on the left and top two pixels of a tile;
    // the next tile or repeat closes the other sides.
    if (std::fmod(u * 4, 1.f) < 0.025f || std::fmod(v * 4, 1.f) < 0.025f)
      c = Image::rgb(150, 150, 150);
    return c;
  });
  return img.saveJpeg(path);
}

bool sky(const std::string& path) {
  Image img(256, 256);
  paintAll(img, [](float u, float v, int, int) {
    float n = Noise::fractal(u, v, 4, 5, 100);
    // Noise below 0.48 stays clear blue and from about 0.81 is full cloud; 0.6, for example, gives
    // 0.36.
    float cloud = std::clamp((n - 0.48f) * 3.f, 0.f, 1.f);
    return Image::mix(Image::rgb(95, 150, 225), Image::rgb(250, 250, 252), cloud);
  });
  return img.saveJpeg(path);
}

bool grass(const std::string& path) {
  Image img(256, 256);
  paintAll(img, [](float u, float v, int x, int y) {
    float n = Noise::fractal(u, v, 8, 4, 110);
    // Hashing y / 3 holds the value for three rows, which makes upright strokes one pixel wide.
    float blade = Noise::hash(x, y / 3, 111);
    Rgba c = Image::mix(Image::rgb(50, 110, 35), Image::rgb(110, 170, 60), n);
    return shade(c, 0.85f + 0.25f * blade);
  });
  return img.saveJpeg(path);
}

bool grey(const std::string& path) {
  Image img(64, 64);
  paintAll(img, [](float u, float v, int x, int y) {
    // The 8-pixel check varies only the grey level; the alpha is 0.8 throughout.
    float f = ((x / 8 + y / 8) % 2) ? 0.62f : 0.55f;
    return Rgba{f, f, f, 0.8f};
  });
  return img.savePng(path);
}

bool softFocus(const std::string& path) {
  // Radial mask: clear in the middle (the trail does not smear the insect), opaque at the rim.
  Image img(256, 256);
  paintAll(img, [](float u, float v, int, int) {
    // Dividing by the distance from centre to corner makes d reach 1 in the corners.
    float d = std::hypot(u - 0.5f, v - 0.5f) / 0.7071f;
    // Alpha is 0 up to d = 0.15 and 1 from 0.9. The middle of a side, at d = 0.71, ends up near
    // 0.84 after the easing below.
    float a = std::clamp((d - 0.15f) / 0.75f, 0.f, 1.f);
    // Smoothstep flattens the slope at both ends, so no ring shows where the fade starts or stops.
    a = a * a * (3 - 2 * a);
    return Rgba{1, 1, 1, a};
  });
  return img.savePng(path);
}

// ---- title lettering and the menu backdrop ----

// The title's letters, 5 x 7 cells each, rows from the top.
struct Glyph {
  char c;
  // Each row needs at least five characters, since title reads indices 0 to 4.
  const char* rows[7];
};
// A new letter in the title needs an entry here; without one title leaves a blank in its place.
const Glyph kTitleFont[] = {
    {'Z', {"11111", "00001", "00010", "00100", "01000", "10000", "11111"}},
    {'I', {"11111", "00100", "00100", "00100", "00100", "00100", "11111"}},
    {'R', {"11110", "10001", "10001", "11110", "10100", "10010", "10001"}},
    {'P', {"11110", "10001", "10001", "11110", "10000", "10000", "10000"}},
    {'E', {"11111", "10000", "10000", "11110", "10000", "10000", "11111"}},
    {'L', {"10000", "10000", "10000", "10000", "10000", "10000", "11111"}},
    {'T', {"11111", "00100", "00100", "00100", "00100", "00100", "00100"}},
    {'O', {"01110", "10001", "10001", "10001", "10001", "10001", "01110"}},
    {'X', {"10001", "10001", "01010", "00100", "01010", "10001", "10001"}},
};

// Writes text in block letters of `cell` pixels, centred on x = cx, top at y.
void title(Image& img, const std::string& text, int cx, int y, int cell, Rgba colour) {
  // Each letter advances six cells, five for the glyph and one gap, and the last gap is taken off.
  // Eleven characters at cell 5 give 11 * 30 - 5 = 325 pixels, so with cx = 256 the text starts at
  // x = 94.
  int width = int(text.size()) * 6 * cell - cell;
  int x = cx - width / 2;
  for (char ch : text) {
    for (const Glyph& g : kTitleFont) {
      if (g.c != ch) continue;
      for (int r = 0; r < 7; r++)
        for (int k = 0; k < 5; k++)
          if (g.rows[r][k] == '1') {
            // The shadow reaches only into cells to the right and below, which are painted later,
            // so lit ones cover it. Reversing the scan would leave shadows on top of the letters.
            img.rect(x + k * cell + 2, y + r * cell + 2, x + (k + 1) * cell + 2,
                     y + (r + 1) * cell + 2, Image::rgb(90, 70, 40, 1));  // shadow
            img.rect(x + k * cell, y + r * cell, x + (k + 1) * cell, y + (r + 1) * cell, colour);
          }
    }
    // This also runs for characters without a glyph, which is how the space gets its width.
    x += 6 * cell;
  }
}

bool backdrop(const std::string& path) {
  // The menu backdrop: a sunny wall and window with a large insect silhouette, soft enough
  // for the menu text on top.
  Image img(512, 384);
  paintAll(img, [](float u, float v, int x, int y) {
    Rgba wall = shade(Image::rgb(245, 225, 180), 0.95f + 0.08f * Noise::fractal(u, v, 8, 3, 120));
    if (std::fmod(u * 16, 1.f) < 0.12f) wall = shade(wall, 0.93f);
    // A window on the right with sky and clouds.
    if (u > 0.66f && u < 0.92f && v > 0.21f && v < 0.76f) {
      float n = Noise::fractal(u * 2, v, 4, 4, 121);
      Rgba s = Image::mix(Image::rgb(130, 180, 235), Image::rgb(250, 250, 250),
                          std::clamp((n - 0.5f) * 3, 0.f, 1.f));
      // The glazing bars sit at the middle of the window's limits: (0.66 + 0.92) / 2 = 0.79 and
      // (0.21 + 0.76) / 2 = 0.485.
      if (std::fabs(u - 0.79f) < 0.006f || std::fabs(v - 0.485f) < 0.012f)
        s = Image::rgb(250, 250, 245);
      wall = s;
    }
    // The floor replaces wall and stripes from row 315 down, below the window's lower edge.
    if (v > 0.82f)
      wall = shade(Image::rgb(160, 110, 70), 0.9f + 0.2f * Noise::fractal(u * 8, v, 8, 2, 122));
    return wall;
  });
  // The insect: body, head, wings, legs, sketched with discs.
  Rgba body = Image::rgb(60, 45, 35, 1);
  // Later shapes cover earlier ones, so the eye must follow the head.
  img.disc(150, 200, 60, 27, body);
  img.disc(215, 188, 20, 27, body);
  img.disc(232, 185, 8, 12, Image::rgb(160, 25, 20));
  // Steps of 1.5 pixels make the discs overlap into one unbroken line.
  for (int i = 0; i < 40; i++) img.disc(240 + i * 1.5f, 183 + i * 0.75f, 2, 3, body);
  img.disc(140, 143, 55, 24, Image::rgb(200, 215, 235));
  img.disc(120, 155, 50, 18, Image::rgb(185, 200, 225));
  // Three legs start 25 pixels apart; each runs down 2 pixels and left 0.6 per disc, the first
  // from (140, 222) to about (123, 280).
  for (int l = 0; l < 3; l++)
    for (int i = 0; i < 30; i++)
      img.disc(140 + l * 25 - i * 0.6f, 222 + i * 2.0f, 1.8f, 2.7f, body);
  title(img, "ZIRPEL TROX", 256, 24, 5, Image::rgb(150, 20, 20));
  return img.saveJpeg(path);
}

}  // namespace

// ---- writing every skin ----

bool Skins::writeAll(const std::string& dataDir) {
  const std::string t = dataDir + "/Textures/";
  bool ok = true;
  ok &= human(t + "human.jpg", Image::rgb(70, 110, 170), Image::rgb(60, 60, 70),
              Image::rgb(70, 45, 25), false);
  ok &= human(t + "human2.jpg", Image::rgb(200, 80, 90), Image::rgb(50, 70, 110),
              Image::rgb(200, 160, 80), true);
  ok &= human(t + "woman.jpg", Image::rgb(245, 230, 150), Image::rgb(150, 40, 90),
              Image::rgb(110, 40, 20), false, true, Image::rgb(170, 30, 40));
  ok &= insect(t + "insect.jpg");
  ok &= bird(t + "bird.jpg");
  ok &= furniture(t + "furniture.jpg");
  ok &= window(t + "window.png");
  ok &= plant(t + "plant.png");
  ok &= egg(t + "egg.jpg");
  ok &= plug(t + "plug.jpg");
  ok &= bowl(t + "bowl.jpg");
  ok &= fan(t + "fan.jpg");
  ok &= lamp(t + "lamp.jpg");
  ok &= wallpaper(t + "wallpaper.jpg", Image::rgb(235, 215, 170), Image::rgb(190, 120, 80), 130,
                  false);
  ok &= wallpaper(t + "wallpaper2.jpg", Image::rgb(200, 225, 205), Image::rgb(240, 240, 230), 131,
                  true);
  // The child's room: sky blue with yellow flowers.
  ok &= wallpaper(t + "wallpaper3.jpg", Image::rgb(170, 200, 235), Image::rgb(245, 215, 90), 132,
                  true);
  ok &= parquet(t + "parquet.jpg");
  ok &= tiles(t + "tiles.jpg");
  ok &= sky(t + "sky.jpg");
  ok &= grass(t + "green.jpg");
  ok &= grey(t + "grey.png");
  ok &= softFocus(t + "fx_softmb2.png");
  ok &= backdrop(t + "bg.jpg");
  return ok;
}
