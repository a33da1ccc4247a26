// The list of shipped models and where each one goes below Data/.
#include "Cast.h"

// Builds the whole list afresh on each call, pairing every output path with the model its builder
// returns. human() and floor() serve two entries each and differ only by argument. The floor sizes
// repeat the rooms' outer sizes, wall thickness included: roomA is 32 + 2 x 0.6 = 33.2 wide, so a
// resized room needs its slab changed here too.
std::vector<std::pair<std::string, Md2Model>> Cast::all() {
  return {
      {"Models/Insect/insect.md2", insect()},
      {"Models/Human/human.md2", human()},
      {"Models/Human/woman.md2", human(true)},
      {"Models/Bird/bird.md2", bird()},
      {"Models/Items/egg.md2", egg()},
      {"Models/Items/plug.md2", plug()},
      {"Models/Items/bowl.md2", bowl()},
      {"Models/Pushers/fan.md2", fan()},
      {"Models/Pushers/lamp.md2", lamp()},
      {"Models/Room/room_a.md2", roomA()},
      {"Models/Room/room_b.md2", roomB()},
      {"Models/Room/hall.md2", hall()},
      {"Models/Room/floor_a.md2", floor(33.2f, 29.2f)},
      {"Models/Room/floor_b.md2", floor(25.2f, 37.2f)},
      {"Models/Furniture/table.md2", table()},
      {"Models/Furniture/chair.md2", chair()},
      {"Models/Furniture/bed.md2", bed()},
      {"Models/Furniture/sofa.md2", sofa()},
      {"Models/Furniture/shelf.md2", shelf()},
      {"Models/Furniture/door.md2", door()},
      {"Models/Furniture/window.md2", window()},
      {"Models/Furniture/plant.md2", plant()},
      {"Models/Static/bg.md2", backdrop()},
  };
}
