// The creatures: the player's insect, the human and the bird, each made of rigid parts
// (limbs, wings, head) posed frame by frame. Joint angles in degrees; a positive swing
// moves a hanging limb forward (towards -z), where every creature looks.
#include <cmath>

#include "Cast.h"
#include "SkinLayout.h"

namespace {

// Builds the three animated creatures in two stages: shapes are gathered into rigid parts, then
// each animation frame gives every part one matrix. Each builder keeps the part numbers it gets
// from addPart and has a local frame function that turns a few joint values into a pose, chaining
// a limb's matrix onto its parent's. All parts have to be added before the first frame, because a
// pose is sized from the part count. The sets follow the game's numbering, so their blocks must
// keep their order.
const float kPi = 3.14159265f;
// Left limbs are mirrored meshes; a pose conjugated by this reflection moves them like the
// right ones without turning their triangles inside out.
const M4 kFlip = M4::S(-1, 1, 1);

// A frustum's placement from point a to point b with radius r (its local y runs a to b).
M4 along(const V3& a, const V3& b, float r) {
  // This vector keeps its full length and becomes the local y column, so local y 0 lands on a and
  // 1 on b. The two points must differ, or there is no direction to build on.
  V3 y = b - a;
  V3 u = y.unit();
  // The reference axis must not be parallel to the limb, or the cross product vanishes. Steep
  // limbs (|u.y| of 0.9 or more), such as a hanging arm, therefore take the x axis instead of y.
  V3 ref = std::fabs(u.y) < 0.9f ? V3(0, 1, 0) : V3(1, 0, 0);
  V3 x = ref.cross(u).unit() * r, z = u.cross(x.unit()) * r;
  M4 m;
  m.m[0][0] = x.x, m.m[1][0] = x.y, m.m[2][0] = x.z;
  m.m[0][1] = y.x, m.m[1][1] = y.y, m.m[2][1] = y.z;
  m.m[0][2] = z.x, m.m[1][2] = z.y, m.m[2][2] = z.z;
  m.t = a;
  return m;
}
// An ellipsoid placement: centre c, radii r.
M4 ell(const V3& c, const V3& r) { return M4::T(c) * M4::S(r.x, r.y, r.z); }

// ---------------------------------------------------------------- insect
struct InsectPose {
  // Angles are in degrees and bob is in units. Legs 0 to 2 are on the +x side and 3 to 5 on the -x
  // side, each trio running front to back.
  float bob = 0, wing = 0, wingSweep = 0, abdomen = 0;
  float legSwing[6] = {0}, legLift[6] = {0}, legHang = 0;
};

}  // namespace

Md2Model Cast::insect() {
  using L = SkinLayout;
  Md2Model m;
  m.skinWidth = 128;
  m.skinHeight = 128;
  m.skinName = "Data/Textures/insect.jpg";
  // Thorax, head, eyes and feelers share one part because they never move against each other.
  Mesh body;
  body.ellipsoid(ell({0, 0.12f, 0}, {0.045f, 0.05f, 0.06f}), 10, 6, L::kInsectBody);
  body.ellipsoid(ell({0, 0.13f, -0.085f}, {0.034f, 0.032f, 0.034f}), 8, 5, L::kInsectBody);
  body.ellipsoid(ell({0.024f, 0.14f, -0.1f}, {0.018f, 0.02f, 0.018f}), 6, 4, L::kInsectEye);
  body.ellipsoid(ell({-0.024f, 0.14f, -0.1f}, {0.018f, 0.02f, 0.018f}), 6, 4, L::kInsectEye);
  body.frustum(along({0, 0.12f, -0.11f}, {0, 0.09f, -0.24f}, 1), 0.006f, 0.002f, 5, L::kInsectLeg,
               L::kInsectLeg, false, false);
  for (float s : {-1.f, 1.f})
    body.frustum(along({0.012f * s, 0.155f, -0.105f}, {0.04f * s, 0.2f, -0.17f}, 1), 0.003f,
                 0.0015f, 4, L::kInsectLeg, L::kInsectLeg, false, false);
  int bodyPart = m.addPart(body);
  Mesh abdomen;
  // Centre and radius are both 0.11 in z, so the front tip sits on the part's origin and the
  // abdomen swings from there, not about its middle.
  abdomen.ellipsoid(ell({0, 0, 0.11f}, {0.036f, 0.034f, 0.11f}), 10, 6, L::kInsectBody);
  int abdomenPart = m.addPart(abdomen);
  // Wings hinge at the top of the thorax and reach out along +x (mirrored for the left).
  Mesh wing;
  wing.ellipsoid(ell({0.08f, 0, 0.014f}, {0.08f, 0.003f, 0.024f}), 8, 3, L::kInsectWing);
  int wingR = m.addPart(wing), wingL = m.addPart(wing.mirroredX());
  // A leg: femur out and up from the hip, tibia down to the ground, in leg space (+x out).
  Mesh leg;
  // The foot ends 0.1 below the hip, and the frame function puts the hip at y = 0.1, so an
  // unlifted leg just touches the ground at y = 0.
  leg.frustum(along({0, 0, 0}, {0.055f, 0.04f, 0}, 1), 0.005f, 0.0035f, 4, L::kInsectLeg,
              L::kInsectLeg, false, false);
  leg.frustum(along({0.055f, 0.04f, 0}, {0.09f, -0.1f, 0}, 1), 0.0035f, 0.0015f, 4, L::kInsectLeg,
              L::kInsectLeg, false, false);
  int legs[6];
  for (int i = 0; i < 6; i++) legs[i] = m.addPart(i < 3 ? leg : leg.mirroredX());

  auto frame = [&](const std::string& set, int n, const InsectPose& p) {
    std::vector<M4> pose(m.parts.size());
    M4 root = M4::T(0, p.bob, 0);
    pose[bodyPart] = root;
    // The abdomen droops 8 degrees at rest, and the pose value is added to that: the stand set's
    // 0, 3, 0, -3 gives 8, 11, 8, 5.
    pose[abdomenPart] = root * M4::T(0, 0.12f, 0.05f) * M4::RX(8 + p.abdomen);
    M4 hinge = root * M4::T(0.018f, 0.165f, -0.01f);
    pose[wingR] = hinge * M4::RY(-p.wingSweep) * M4::RZ(p.wing);
    // The wing mesh is already mirrored, so the right-hand flip undoes that, the right wing's
    // rotations apply unchanged, and the left-hand flip mirrors the result. Only the translation
    // is written out for the left side.
    pose[wingL] = root * M4::T(-0.018f, 0.165f, -0.01f) * kFlip * M4::RY(-p.wingSweep) *
                  M4::RZ(p.wing) * kFlip;
    for (int i = 0; i < 6; i++) {
      float side = i < 3 ? 1.f : -1.f;
      float z = -0.035f + 0.035f * (i % 3);
      float spread = (i % 3 - 1) * 35.f;  // front legs reach forward, hind legs back
      M4 flip = side < 0 ? kFlip : M4();
      pose[legs[i]] = root * M4::T(0.03f * side, 0.1f, z) * flip * M4::RY(spread + p.legSwing[i]) *
                      M4::RZ(p.legLift[i] - p.legHang) * flip;
    }
    m.addFrame(set, n, pose);
  };
  // 0 fly: wing beat, legs hanging.
  for (int i = 0; i < 8; i++) {
    InsectPose p;
    float ph = 2 * kPi * i / 8;
    // The beat is not centred on level: it runs from 10 - 55 = -45 to 10 + 55 = 65 degrees.
    p.wing = 10 + 55 * std::sin(ph);
    p.bob = 0.01f * std::sin(ph);
    p.legHang = 55;
    p.abdomen = 4 * std::sin(ph);
    frame("fly", i + 1, p);
  }
  // 1 walk: tripod gait, wings folded back.
  for (int i = 0; i < 8; i++) {
    InsectPose p;
    float ph = 2 * kPi * i / 8;
    p.wingSweep = 70;
    p.wing = 14;
    for (int l = 0; l < 6; l++) {
      // The front and hind legs of the +x side go with the middle leg of the other side; the
      // remaining three run half a cycle later.
      bool groupA = (l == 0 || l == 2 || l == 4);
      float s = std::sin(ph + (groupA ? 0 : kPi));
      p.legSwing[l] = 18 * s * (l < 3 ? -1.f : 1.f);
      // Clamping at zero keeps a leg from being pushed below its rest height. At ph = 0 this group
      // is lifted by 12 degrees while the other stays at 0.
      p.legLift[l] = 12 * std::fmax(0.f, std::cos(ph + (groupA ? 0 : kPi)));
    }
    p.bob = 0.004f * std::fabs(std::sin(ph));
    frame("walk", i + 1, p);
  }
  // 2 stand: folded wings, a slow breath of the abdomen.
  for (int i = 0; i < 4; i++) {
    InsectPose p;
    p.wingSweep = 70;
    p.wing = 14;
    p.abdomen = 3 * std::sin(2 * kPi * i / 4);
    frame("stand", i + 1, p);
  }
  return m;
}

// ---------------------------------------------------------------- human
namespace {
// Keep every field a float and bob the first one: mixPose walks the struct as an array starting at
// bob. The defaults are the standing pose that the sets start from, with knees and elbows slightly
// bent.
struct HumanPose {
  float bob = 0, lean = 0, side = 0, headYaw = 0, headPitch = 0;
  float hipL = 0, kneeL = 5, hipR = 0, kneeR = 5;
  float shL = 0, rollL = 6, elL = 12, shR = 0, rollR = 6, elR = 12;
};
// Blends all joints linearly: t = 0 gives a and t = 1 gives b. A new float field is picked up by
// itself, since the count comes from the struct's size.
HumanPose mixPose(const HumanPose& a, const HumanPose& b, float t) {
  HumanPose r;
  const float* pa = &a.bob;
  const float* pb = &b.bob;
  float* pr = &r.bob;
  for (size_t i = 0; i < sizeof(HumanPose) / sizeof(float); i++)
    pr[i] = pa[i] + (pb[i] - pa[i]) * t;
  return r;
}
// One stride over ph = 0 to 2 pi, with amp the largest hip swing in degrees. At pi / 2 the left
// leg is fully forward and the right fully back.
HumanPose walkPose(float ph, float amp) {
  HumanPose p;
  p.hipL = amp * std::sin(ph);
  p.hipR = -p.hipL;
  // The cosine is positive while the left hip swings forward, so the knee folds only then, to
  // clear the ground. With amp 24 it peaks at 8 + 33.6 = 41.6 degrees as the leg passes under the
  // body.
  p.kneeL = 8 + 1.4f * amp * std::fmax(0.f, std::cos(ph));
  p.kneeR = 8 + 1.4f * amp * std::fmax(0.f, -std::cos(ph));
  // Each arm swings against the leg on its own side.
  p.shL = -0.8f * p.hipL;
  p.shR = -0.8f * p.hipR;
  // Spread legs reach less far down, so the body sinks with the stride: by 0.144 at full swing for
  // amp 24.
  p.bob = -0.006f * amp * std::fabs(std::sin(ph));
  p.lean = 0.1f * amp;
  return p;
}
}  // namespace

Md2Model Cast::human(bool woman) {
  using L = SkinLayout;
  Md2Model m;
  m.skinName = woman ? "Data/Textures/woman.jpg" : "Data/Textures/human.jpg";
  const Rect none{};
  const Rect legs = woman ? L::kSkin : L::kTrousers;  // she wears a skirt over bare legs
  Mesh pelvis;
  // The negative y scale runs the frustum downwards, from the waist at 0.2 to the hem at -1.95,
  // just above the knees at -2.15. It belongs to the pelvis, so it does not follow the thighs.
  if (woman)  // the skirt, closed at the waist and the hem so that it is not hollow from below
    pelvis.frustum(M4::T(0, 0.2f, 0) * M4::S(1, -2.15f, 0.66f), 0.84f, 1.3f, 12, L::kTrousers,
                   L::kTrousers, true, true);
  pelvis.frustum(M4::T(0, -0.55f, 0) * M4::S(0.78f, 0.75f, 0.48f), 1, 1, 10, L::kTrousers,
                 L::kTrousers, true, false);
  // Slightly wider than the trousers (0.8 against 0.78) so that the belt shows outside them; it
  // has no end caps, hence the empty rectangle.
  pelvis.frustum(M4::T(0, 0.1f, 0) * M4::S(0.8f, 0.25f, 0.5f), 1, 1, 10, L::kBelt, none, false,
                 false);
  int pelvisPart = m.addPart(pelvis);
  Mesh torso;
  torso.frustum(M4::T(0, 0.3f, 0) * M4::S(1, 2.3f, 0.55f), 0.76f, 0.9f, 10, L::kShirt, L::kShirt,
                true, true);
  // The neck belongs to the torso and ends at 2.95, above the head's pivot at 2.75, so its top
  // stays inside the head when that turns.
  torso.frustum(M4::T(0, 2.6f, 0) * M4::S(1, 0.35f, 1), 0.2f, 0.18f, 6, L::kSkin, L::kSkin, false,
                false);
  // A front a player can tell from the back at a glance, from the floor too: his dark
  // red tie, her row of white buttons.
  if (woman) {
    // The fronts lie at z = -0.5, just clear of the torso, which is at most 0.9 x 0.55 = 0.495
    // deep. Moved back any further, they would start to sink into the shirt.
    for (float y : {1.1f, 1.5f, 1.9f, 2.3f})
      torso.box(M4::T(0, y, -0.47f) * M4::S(0.14f, 0.14f, 0.06f), L::kEyeWhite);
  } else {
    torso.box(M4::T(0, 1.55f, -0.47f) * M4::S(0.3f, 1.5f, 0.06f), L::kMouth);
  }
  int torsoPart = m.addPart(torso);
  Mesh head;
  head.ellipsoid(ell({0, 0.6f, 0}, {0.46f, 0.58f, 0.52f}), 12, 8, L::kSkin);
  // Either head of hair is set back from the skull's centre, so the skin still comes through at
  // the front as the face.
  if (woman)
    head.ellipsoid(ell({0, 0.58f, 0.12f}, {0.54f, 0.74f, 0.5f}), 12, 8, L::kHair);
  else
    head.ellipsoid(ell({0, 0.78f, 0.08f}, {0.5f, 0.46f, 0.52f}), 12, 6, L::kHair);
  for (float s : {-1.f, 1.f}) {
    head.ellipsoid(ell({0.17f * s, 0.68f, -0.42f}, {0.1f, 0.08f, 0.07f}), 6, 4, L::kEyeWhite);
    head.ellipsoid(ell({0.17f * s, 0.68f, -0.48f}, {0.05f, 0.05f, 0.03f}), 6, 3, L::kEye);
    head.ellipsoid(ell({0.47f * s, 0.6f, 0}, {0.06f, 0.14f, 0.1f}), 6, 3, L::kSkin);
  }
  head.ellipsoid(ell({0, 0.55f, -0.52f}, {0.07f, 0.12f, 0.09f}), 6, 4, L::kSkin);
  head.box(M4::T(0, 0.33f, -0.455f) * M4::S(0.26f, 0.06f, 0.06f), L::kMouth);
  int headPart = m.addPart(head);
  Mesh arm;
  arm.ellipsoid(ell({0, -0.05f, 0}, {0.3f, 0.3f, 0.3f}), 8, 4, L::kShirt);
  arm.frustum(along({0, 0, 0}, {0, -1.45f, 0}, 1), 0.27f, 0.22f, 8, L::kShirt, L::kShirt, false,
              true);
  // These limbs are symmetric about x = 0, so left and right share one mesh unmirrored; the poses
  // alone set them apart.
  int armL = m.addPart(arm), armR = m.addPart(arm);
  Mesh forearm;
  // Starts 0.05 above the elbow joint so that the sleeve and forearm overlap and a bend opens no
  // gap. The thigh and shin do the same at hip and knee.
  forearm.frustum(along({0, 0.05f, 0}, {0, -1.25f, 0}, 1), 0.2f, 0.15f, 8, L::kSkin, L::kSkin, true,
                  true);
  forearm.ellipsoid(ell({0, -1.5f, -0.03f}, {0.13f, 0.28f, 0.17f}), 8, 4, L::kSkin);
  int foreL = m.addPart(forearm), foreR = m.addPart(forearm);
  Mesh thigh;
  thigh.frustum(along({0, 0.1f, 0}, {0, -2.0f, 0}, 1), woman ? 0.34f : 0.38f, woman ? 0.26f : 0.3f,
                8, legs, legs, true, true);
  int thighL = m.addPart(thigh), thighR = m.addPart(thigh);
  Mesh shin;
  shin.frustum(along({0, 0.05f, 0}, {0, -1.8f, 0}, 1), woman ? 0.25f : 0.29f, woman ? 0.17f : 0.2f,
               8, legs, legs, true, true);
  shin.box(M4::T(0, -1.8f, -0.28f) * M4::S(0.42f, 0.3f, 1.05f), L::kShoe);
  int shinL = m.addPart(shin), shinR = m.addPart(shin);

  auto frame = [&](const std::string& set, int n, const HumanPose& p) {
    std::vector<M4> pose(m.parts.size());
    // The pelvis height follows from the leg: 4.1 - 0.15 to the hip - 2.0 thigh - 1.8 shin - 0.15
    // half a shoe = 0. With straight legs the soles stand on the floor, so a change to any of
    // these lengths needs this one adjusted.
    M4 root = M4::T(0, 4.1f + p.bob, 0);
    pose[pelvisPart] = root;
    // The torso points up from its pivot, unlike a hanging limb, so the angle is negated to make a
    // positive lean tip it forward.
    M4 torso = root * M4::RZ(p.side) * M4::RX(-p.lean);
    pose[torsoPart] = torso;
    pose[headPart] = torso * M4::T(0, 2.75f, 0) * M4::RY(p.headYaw) * M4::RX(-p.headPitch);
    M4 shoulderL = torso * M4::T(-1.02f, 2.35f, 0) * M4::RZ(-p.rollL) * M4::RX(p.shL);
    M4 shoulderR = torso * M4::T(1.02f, 2.35f, 0) * M4::RZ(p.rollR) * M4::RX(p.shR);
    pose[armL] = shoulderL;
    pose[armR] = shoulderR;
    pose[foreL] = shoulderL * M4::T(0, -1.45f, 0) * M4::RX(p.elL);
    pose[foreR] = shoulderR * M4::T(0, -1.45f, 0) * M4::RX(p.elR);
    // Legs hang from the root rather than the torso, so leaning leaves the feet in place; a
    // sideways tilt reaches them at 0.3 of its size.
    M4 hipL = root * M4::RZ(p.side * 0.3f) * M4::T(-0.42f, -0.15f, 0) * M4::RX(p.hipL);
    M4 hipR = root * M4::RZ(p.side * 0.3f) * M4::T(0.42f, -0.15f, 0) * M4::RX(p.hipR);
    pose[thighL] = hipL;
    pose[thighR] = hipR;
    // The minus sign makes a positive knee angle fold the shin backwards, where the elbows fold
    // forwards.
    pose[shinL] = hipL * M4::T(0, -2.0f, 0) * M4::RX(-p.kneeL);
    pose[shinR] = hipR * M4::T(0, -2.0f, 0) * M4::RX(-p.kneeR);
    m.addFrame(set, n, pose);
  };
  // Passes make two clocks. The phase stops one step short of a full turn, so a looping set does
  // not repeat its first frame; t runs from 0 to exactly 1 for one-off moves. A set needs at least
  // two frames, because t divides by count - 1.
  auto cycle = [&](const std::string& set, int count, auto make) {
    for (int i = 0; i < count; i++)
      frame(set, i + 1, make(2 * kPi * i / count, float(i) / (count - 1)));
  };
  // 0 stand
  cycle("stand", 4, [](float ph, float) {
    HumanPose p;
    p.lean = 1 + std::sin(ph);
    p.rollL = p.rollR = 6 + std::sin(ph);
    return p;
  });
  // 1 walk
  cycle("walk", 12, [](float ph, float) { return walkPose(ph, 24); });
  // 2 run
  cycle("run", 8, [](float ph, float) {
    HumanPose p = walkPose(ph, 38);
    p.lean = 10;
    p.elL = p.elR = 75;
    // Lifts the body as the legs pass each other, on top of the sinking at full stride that
    // walkPose already put in.
    p.bob += 0.15f * std::fabs(std::cos(ph));
    return p;
  });
  // 3 wave
  cycle("wave", 8, [](float ph, float) {
    HumanPose p;
    p.rollR = 150 + 15 * std::sin(ph);
    p.elR = 15;
    p.headYaw = 10;
    return p;
  });
  // 4 look about
  cycle("look", 8, [](float ph, float) {
    HumanPose p;
    p.headYaw = 55 * std::sin(ph);
    p.headPitch = 5;
    return p;
  });
  // 5 turn on the spot: stepping in place
  cycle("turn", 6, [](float ph, float) {
    HumanPose p;
    // Each leg steps in its own half of the cycle. Over six frames the left is up in frames 2 and
    // 3, the right in 5 and 6, and both are down in 1 and 4.
    p.hipL = 18 * std::fmax(0.f, std::sin(ph));
    p.kneeL = 5 + 30 * std::fmax(0.f, std::sin(ph));
    p.hipR = 18 * std::fmax(0.f, -std::sin(ph));
    p.kneeR = 5 + 30 * std::fmax(0.f, -std::sin(ph));
    p.shL = p.shR = 6;
    return p;
  });
  // 6 end of a walk: from mid-stride to standing
  cycle("stopwalk", 6,
        [](float, float t) { return mixPose(walkPose(kPi / 2, 24), HumanPose(), t); });
  // 7 swat: a slap forward with the right hand
  cycle("swat", 8, [](float ph, float t) {
    HumanPose p;
    // Half a sine over t starts and ends at rest. The eight frames straddle the peak, so the arm
    // reaches about 122 degrees rather than 125.
    float s = std::sin(t * kPi);
    p.shR = 125 * s;
    p.rollR = 6 + 20 * s;
    p.elR = 10 + 20 * s;
    p.lean = 8 * s;
    p.headPitch = -10 * s;
    return p;
  });
  // 8 scratch the head
  cycle("scratch", 8, [](float ph, float) {
    HumanPose p;
    p.shL = 120;
    p.rollL = 40;
    // Doubling the phase gives two strokes per cycle, which eight frames sample as 0, 1, 0, -1
    // twice.
    p.elL = 95 + 12 * std::sin(2 * ph);
    p.headPitch = 8;
    p.headYaw = -8;
    return p;
  });
  // 9 nod
  cycle("nod", 6, [](float ph, float) {
    HumanPose p;
    p.headPitch = 15 * std::sin(ph);
    return p;
  });
  // 10 idle: weight shift, breathing, a glance aside
  cycle("idle", 10, [](float ph, float) {
    HumanPose p;
    p.side = 2.5f * std::sin(ph);
    // Breathing runs at twice the rate of the sway, so both meet again where the set loops.
    p.lean = 1.5f + std::sin(2 * ph);
    p.headYaw = 12 * std::sin(ph);
    // A positive side tilts the body to its left, and the left knee gives at the same time; the
    // right one does so in the other half.
    p.kneeL = 5 + 6 * std::fmax(0.f, std::sin(ph));
    p.kneeR = 5 + 6 * std::fmax(0.f, -std::sin(ph));
    p.rollL = p.rollR = 6 + std::sin(2 * ph);
    return p;
  });
  return m;
}

// ---------------------------------------------------------------- bird
Md2Model Cast::bird() {
  using L = SkinLayout;
  Md2Model m;
  m.skinWidth = 128;
  m.skinHeight = 128;
  m.skinName = "Data/Textures/bird.jpg";
  Mesh body;
  body.ellipsoid(ell({0, 0, 0}, {0.36f, 0.36f, 0.7f}), 10, 6, L::kFeather);
  // Reaches down to -0.38 where the body ends at -0.36, so the belly colour shows only underneath.
  body.ellipsoid(ell({0, -0.08f, -0.1f}, {0.3f, 0.3f, 0.55f}), 10, 5, L::kBelly);
  body.ellipsoid(ell({0, 0.32f, -0.66f}, {0.24f, 0.24f, 0.26f}), 10, 6, L::kFeather);
  for (float s : {-1.f, 1.f})
    body.ellipsoid(ell({0.17f * s, 0.38f, -0.8f}, {0.05f, 0.06f, 0.05f}), 6, 3, L::kBirdEye);
  body.frustum(along({0, 0.3f, -0.85f}, {0, 0.25f, -1.18f}, 1), 0.09f, 0.005f, 6, L::kBeak,
               L::kBeak, true, false);
  body.box(M4::T(0, 0.1f, 0.95f) * M4::RX(-12) * M4::S(0.5f, 0.05f, 0.6f), L::kWingTip);
  for (float s : {-1.f, 1.f})
    body.frustum(along({0.12f * s, -0.3f, 0.05f}, {0.12f * s, -0.6f, 0.15f}, 1), 0.03f, 0.025f, 4,
                 L::kBeak, L::kBeak, false, false);
  int bodyPart = m.addPart(body);
  Mesh inner;
  inner.box(M4::T(0.35f, 0, 0.05f) * M4::S(0.7f, 0.06f, 0.6f), L::kFeather);
  Mesh outer;
  outer.box(M4::T(0.33f, 0, 0.1f) * M4::RY(-10) * M4::S(0.66f, 0.04f, 0.45f), L::kWingTip);
  int inR = m.addPart(inner), inL = m.addPart(inner.mirroredX()), outR = m.addPart(outer),
      outL = m.addPart(outer.mirroredX());
  auto frame = [&](const std::string& set, int n, float bob, float a1, float a2, float fold) {
    std::vector<M4> pose(m.parts.size());
    M4 root = M4::T(0, bob, 0);
    pose[bodyPart] = root;
    for (int s = 0; s < 2; s++) {
      float side = s == 0 ? 1.f : -1.f;
      M4 flip = s == 0 ? M4() : kFlip;
      // For the left wing the reflection is left open here, so that the outer wing can be chained
      // on in right-hand terms; both parts close it with their own trailing flip.
      M4 shoulder = root * M4::T(0.3f * side, 0.15f, -0.1f) * flip * M4::RY(-fold) * M4::RZ(a1);
      pose[s == 0 ? inR : inL] = shoulder * flip;
      // The joint at 0.68 lies just inside the 0.7 long inner wing, so the two overlap. a2 and the
      // extra fold add to the inner wing's: perched, 80 + 64 = 144 degrees in all.
      pose[s == 0 ? outR : outL] =
          shoulder * M4::T(0.68f, 0, 0) * M4::RY(-fold * 0.8f) * M4::RZ(a2) * flip;
    }
    m.addFrame(set, n, pose);
  };
  // 0 perch: wings folded along the body.
  for (int i = 0; i < 4; i++)
    frame("perch", i + 1, 0.02f * std::sin(2 * kPi * i / 4), -15, -10, 80);
  // 1 fly: flapping.
  for (int i = 0; i < 8; i++) {
    float ph = 2 * kPi * i / 8;
    // The body sinks as the wings rise, and the outer wing trails the inner by 0.7 radians, about
    // 40 degrees, which makes the wing bend through the beat.
    frame("fly", i + 1, -0.08f * std::sin(ph), 40 * std::sin(ph), 25 * std::sin(ph - 0.7f), 0);
  }
  return m;
}
