// SkinLayout: where each material lies inside the shared skins, in pixels (t = 0 at the top),
// so that the models' texture coordinates and the painted images agree.
#pragma once

#include "Mesh.h"

struct SkinLayout {
  // human.jpg, human2.jpg (256 x 256)
  static constexpr Rect kSkin{0, 0, 64, 64}, kHair{64, 0, 128, 64}, kShoe{128, 0, 192, 64},
      kEye{192, 0, 224, 32}, kMouth{224, 0, 256, 32}, kEyeWhite{192, 32, 224, 64},
      kShirt{0, 64, 128, 192}, kTrousers{128, 64, 256, 192}, kBelt{0, 192, 128, 256},
      kFace{128, 192, 256, 256};
  // insect.jpg (128 x 128)
  static constexpr Rect kInsectBody{0, 0, 64, 64}, kInsectLeg{64, 0, 128, 32},
      kInsectEye{64, 32, 128, 64}, kInsectWing{0, 64, 128, 128};
  // bird.jpg (128 x 128)
  static constexpr Rect kFeather{0, 0, 128, 64}, kBelly{0, 64, 64, 128}, kBeak{64, 64, 96, 96},
      kBirdEye{96, 64, 128, 96}, kWingTip{64, 96, 128, 128};
  // furniture.jpg (512 x 512)
  static constexpr Rect kWood{0, 0, 256, 256}, kFabric{256, 0, 512, 256}, kSheet{0, 256, 256, 384},
      kBlanket{0, 384, 256, 512}, kBooks{256, 256, 512, 384}, kMetal{256, 384, 384, 512},
      kPaint{384, 384, 512, 512};
  // window.png (128 x 128): opaque frame, see-through glass
  static constexpr Rect kFrame{0, 0, 64, 128}, kGlass{64, 0, 128, 128};
  // plant.png (256 x 256): leaves cut out by alpha, pot and soil opaque
  static constexpr Rect kLeaf{0, 0, 256, 192}, kPot{0, 192, 128, 256}, kSoil{128, 192, 256, 256};
  // egg.jpg (64 x 64) is one speckled shell.
  // plug.jpg (128 x 128)
  static constexpr Rect kPlastic{0, 0, 64, 64}, kVent{64, 0, 128, 64}, kGlow{0, 64, 64, 128},
      kProng{64, 64, 128, 128};
  // bowl.jpg (128 x 128)
  static constexpr Rect kCeramic{0, 0, 128, 64}, kOrange{0, 64, 64, 128}, kApple{64, 64, 128, 128};
  // fan.jpg (128 x 128)
  static constexpr Rect kFanBody{0, 0, 64, 64}, kBlade{64, 0, 128, 64}, kGrille{0, 64, 128, 128};
  // lamp.jpg (128 x 128)
  static constexpr Rect kLampMetal{0, 0, 64, 64}, kShade{64, 0, 128, 128}, kBulb{0, 64, 64, 128};
};
