// Cast: builds every model the game ships, in world axes (y up, front along -z), each
// with its animation sets in the order the game numbers them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Md2Model.h"

class Cast {
 public:
  // Every model with its path below Data/ (for example "Models/Human/human.md2").
  static std::vector<std::pair<std::string, Md2Model>> all();

  // The player's insect: 0 fly (wing beat), 1 walk, 2 stand.
  static Md2Model insect();
  // A human, about 8 units tall: 0 stand, 1 walk, ..., 6 end of a walk, ..., 10 idle; the
  // woman wears a skirt and long hair on the same skeleton and sets.
  static Md2Model human(bool woman = false);
  // A bird: 0 perch, 1 fly.
  static Md2Model bird();

  // An egg standing on its tip, 0.84 tall.
  static Md2Model egg();
  // A repellent plug facing -z, its prongs into the wall behind it.
  static Md2Model plug();
  // A fruit bowl: the key location.
  static Md2Model bowl();
  // A floor ventilator blowing upwards (spun as a whole by ROT=).
  static Md2Model fan();
  // A standing lamp whose origin is its bulb.
  static Md2Model lamp();

  // A room's walls and ceiling with openings; w x d across, wound to be seen from inside and
  // outside (walls and ceiling have thickness).
  static Md2Model roomA();
  static Md2Model roomB();
  // A kitchen 30 x 22: door south, two windows over the worktop (north), one west.
  static Md2Model roomKitchen();
  // A child's room 22 x 26: door south, windows west and north.
  static Md2Model roomNursery();
  // A conservatory 26 x 24 glazed on three sides (seven windows), door south.
  static Md2Model roomConservatory();
  // A bathroom 22 x 34: door south, one window north.
  static Md2Model roomBath();
  // An attic 28 x 24 under rafters: door south, windows north and west.
  static Md2Model roomAttic();
  // The closed hall behind a room's door, its door hole facing -z at the origin.
  static Md2Model hall();
  // A floor slab w x d with its top at y = 0.
  static Md2Model floor(float w, float d);

  // Furniture, each facing -z where it has a front; sizes in game units.
  static Md2Model table();
  static Md2Model chair();
  static Md2Model bed();
  static Md2Model sofa();
  static Md2Model shelf();
  // A kitchen worktop on cupboards, 12 long, its front towards -z, top at 4.2.
  static Md2Model counter();
  // A wardrobe 5 wide, 2.4 deep and 8 tall, doors towards -z.
  static Md2Model wardrobe();
  // A bath tub 9 long (along z), 4.4 wide, rim at 3.2, hollow inside.
  static Md2Model bathtub();
  // A child's toys: a stack of blocks and a ball.
  static Md2Model toys();
  // A door leaf hinged at the origin, reaching along +x.
  static Md2Model door();
  // A window frame with see-through glass for a 6 x 5 opening.
  static Md2Model window();
  // A potted plant with alpha-cut leaves.
  static Md2Model plant();

  // The menu backdrop: a picture about 20 units wide facing the camera.
  static Md2Model backdrop();

  // A model with one rigid part and one frame (furniture, rooms).
  static Md2Model still(const Mesh& m, int skinW, int skinH, const std::string& skin);
};
