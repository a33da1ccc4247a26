// Building objects from records: shared textures and models, the definition's
// settings on a model, pushing objects and their force boxes, naming and serial
// numbers, the object lists, and the map writer with its round trip and its
// refusal to lose the old file.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Md2Builder.h"
#include "TestSupport.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "world/LevelLoader.h"

namespace {

namespace fs = std::filesystem;

// A 2 x 2 image; with alpha it is a transparent texture.
void writeImage(const std::string& path, bool alpha) {
  fs::create_directories(fs::path(path).parent_path());
  FIBITMAP* bmp = FreeImage_Allocate(2, 2, alpha ? 32 : 24);
  BYTE* bits = FreeImage_GetBits(bmp);
  for (int i = 0; i < (alpha ? 16 : 12); ++i) bits[i] = alpha && i % 4 == 3 ? 128 : 200;
  FreeImage_Save(FIF_PNG, bmp, path.c_str(), 0);
  FreeImage_Unload(bmp);
}

// Models: a chair (sets stand, walk, sit) and an egg (one set), both spanning a
// box of model x 0..4, y 0..10, z 0..10 (world x 0..10, y 0..10, z 0..4).
void writeModels() {
  fs::create_directories("Data/Models");
  Md2Builder chair = Md2Builder::moving({{"stand", 2}, {"walk", 2}, {"sit", 1}});
  for (Md2Frame& f : chair.frames) f.vertices[0].x = 4;
  chair.write("Data/Models/chair.md2");
  Md2Builder egg = Md2Builder::moving({{"idle", 1}});
  egg.frames[0].vertices[0].x = 4;
  egg.write("Data/Models/egg.md2");
  writeImage("Data/Textures/wood.png", false);
  writeImage("Data/Textures/glass.png", true);
  writeFile("Data/Models/chair.md2.ini",
            "NAME=CHAIR\nTYPE=SO\nMODEL=Data/Models/chair.md2\nTEXTURE=Data/Textures/wood.png\n"
            "SCALE=1\nMROT=30\nISWORLD\nANIM=1\nLOOPANIM\nNEXTANIM=2\nFPS=0,10\nFPS=2,25\n"
            "FPS=7,5\nFPS=-1,5\nL_DIF=0.5,0.25,1,1\nL_SHI=12\nSOUND=Data/Sounds/none.wav,creak\n"
            "SOUND=Data/Sounds/none2.wav,bump\n");
  writeFile("Data/Models/egg.md2.ini",
            "NAME=EGG\nTYPE=PSO\nMODEL=Data/Models/egg.md2\nTEXTURE=Data/Textures/glass.png\n"
            "SCALE=2\nISWORLD\nPFORCE=2\nPFSTRENGTH=5\nPFDIR=0,3,4\nFBMINX=+,-1\nFBMAXX=x,3\n"
            "FBMINY=*,2\nFBMAXY==,-1.5\nFBMAXZ=*,0.5\nROTONCEY=45\nFX_REFLECTION,0.3\n");
}

struct Level {
  Camera cam;
  LevelLoader loader;
  explicit Level(const std::string& map) {
    cam.setPosition(D3Vector(1, 2, 3));
    loader.init(&cam);
    writeFile("Data/Level/test.txt", map);
    EXPECT_TRUE(loader.load_map("Data/Level/test.txt", 0));
    for (obj2load& r : loader.levelObjects) loader.load(&r);
  }
  ~Level() {
    for (SceneObject* o : loader.allObjects) delete o;
    for (MD2Loader* m : loader.models) delete m;
    for (Texture* t : loader.textures) delete t;
  }
};

const char* const kThree =
    "START\nMODEL=Data/Models/chair.md2\nPOSITION=1,0,2\nEND\n"
    "START\nMODEL=Data/Models/egg.md2\nISPLAYER\nEND\n"
    "START\nMODEL=Data/Models/egg.md2\nMROT=10\nFPS=0,99\nL_DIF=0,0,0,0\nEND\n";

TEST(LevelBuild, NamesSerialsAndLists) {
  ScratchDir dir;
  writeModels();
  Level level(kThree);
  LevelLoader& l = level.loader;
  ASSERT_EQ(l.allObjects.size(), 3u);
  std::vector<std::string> names;
  for (SceneObject* o : l.allObjects) names.push_back(o->name);
  EXPECT_EQ(names, (std::vector<std::string>{"chair_1", "egg_2", "egg_3"}));
  EXPECT_EQ(l.levelObjects[2].uniqueName, "Data/Models/egg_3");
  EXPECT_EQ(l.allObjects[2]->id, 3);
  EXPECT_EQ(l.objectCount, 3);
  EXPECT_EQ(l.sceneObjects.size(), 1u);
  ASSERT_EQ(l.pushingObjects.size(), 2u);
  EXPECT_EQ(l.worldPushingObjects.size(), 2u);
  EXPECT_TRUE(l.otherPushingObjects.empty());
  EXPECT_TRUE(l.allObjects[1]->isPushingSceneObject());
  EXPECT_FALSE(l.allObjects[0]->isPushingSceneObject());
  ASSERT_EQ(l.players.size(), 1u);
  EXPECT_EQ(l.players[0], l.allObjects[1]);
  EXPECT_TRUE(l.allObjects[1]->isPlayer);
  EXPECT_FLOAT_EQ(l.allObjects[1]->getPosition().z, 3.0f);  // the camera's position
  EXPECT_EQ(l.worldObjects.size(), 3u);
  EXPECT_EQ(l.opaqueObjects, (std::vector<SceneObject*>{l.allObjects[0]}));
  EXPECT_EQ(l.transparentObjects.size(), 2u);
  EXPECT_TRUE(l.levelObjects[1].textureTransparent);
  EXPECT_EQ(l.allObjects[0]->creatureKind, -1);
  EXPECT_EQ(l.allObjects[1]->creatureKind, 2);
  EXPECT_FLOAT_EQ(l.allObjects[0]->up.y, 1.0f);
}

TEST(LevelBuild, ModelsAndTexturesAreSharedAndKeepTheFirstSettings) {
  ScratchDir dir;
  writeModels();
  Level level(kThree);
  LevelLoader& l = level.loader;
  ASSERT_EQ(l.models.size(), 2u);
  ASSERT_EQ(l.textures.size(), 2u);
  EXPECT_EQ(l.allObjects[1]->model, l.allObjects[2]->model);
  EXPECT_EQ(l.allObjects[1]->texture, l.allObjects[2]->texture);
  MD2Loader* chair = l.models[0];
  EXPECT_TRUE(chair->modelRotationSet);
  EXPECT_FLOAT_EQ(chair->modelRotation, 30.0f);
  ASSERT_EQ(chair->animations.size(), 3u);
  EXPECT_EQ(chair->animations[0]->fps, 10);
  EXPECT_EQ(chair->animations[1]->fps, 6);  // untouched: the default
  EXPECT_EQ(chair->animations[2]->fps, 25);
  EXPECT_TRUE(chair->diffuseSet && chair->shininessSet);
  EXPECT_FLOAT_EQ(chair->diffuse[1], 0.25f);
  EXPECT_FALSE(chair->ambientSet);
  EXPECT_TRUE(chair->isWorld);
  // The third object's MROT=, FPS= and material lines do not reach the shared egg model.
  MD2Loader* egg = l.models[1];
  EXPECT_FALSE(egg->modelRotationSet);
  EXPECT_EQ(egg->animations[0]->fps, 6);
  EXPECT_FALSE(egg->diffuseSet);
  // FPS= lines naming sets the model lacks are reported.
  std::string errors = readFile("error.txt");
  EXPECT_NE(errors.find("has no animation 7"), std::string::npos) << errors;
  EXPECT_NE(errors.find("has no animation -1"), std::string::npos) << errors;
}

TEST(LevelBuild, ObjectSettingsFromTheRecord) {
  ScratchDir dir;
  writeModels();
  Level level(kThree + std::string("START\nMODEL=Data/Models/chair.md2\nNOBFC\nROT=0,90,0\nEND\n"));
  LevelLoader& l = level.loader;
  SceneObject* chair = l.allObjects[0];
  EXPECT_EQ(chair->animCount, 3);
  EXPECT_TRUE(chair->animating);
  EXPECT_EQ(chair->currentAnim, 1);
  EXPECT_TRUE(chair->loopAnim);
  EXPECT_EQ(chair->nextAnim, 2);
  EXPECT_FALSE(chair->nextAnimLoop);
  EXPECT_TRUE(chair->backfaceCulling);
  EXPECT_FALSE(chair->rotating);
  EXPECT_EQ(chair->sound.names, (std::vector<std::string>{"creak", "bump"}));
  SceneObject* spun = l.allObjects[3];
  EXPECT_FALSE(spun->backfaceCulling);
  EXPECT_TRUE(spun->rotating);
  EXPECT_FLOAT_EQ(spun->rotationSpeed.y, 90.0f);
  SceneObject* egg = l.allObjects[1];
  EXPECT_TRUE(egg->reflection.enabled);
  EXPECT_FLOAT_EQ(egg->reflection.strength, 0.3f);
  EXPECT_TRUE(egg->rotOnceYSet);
  EXPECT_FLOAT_EQ(egg->rotOnceY, 45.0f);
  EXPECT_FALSE(egg->animating);  // no ANIM= line
  EXPECT_FALSE(chair->reflection.enabled);
}

TEST(LevelBuild, ForceBoxFromTheBoundingBoxAndTheOperators) {
  ScratchDir dir;
  writeModels();
  Level level(kThree);
  PushingSceneObject* egg = level.loader.pushingObjects[1];
  // World box of the model: x 0..10, y 0..10, z 0..4 (the minima start at the
  // smallest positive float, so zero here), times scale 2.
  const float expected[6] = {20.0f,  // max x: operator word "x" changes nothing
                             -1.5f,  // max y: "=" sets
                             4.0f,   // max z: "*" by 0.5
                             -1.0f,  // min x: "+" adds -1
                             0.0f,   // min y: "*" doubles zero
                             0.0f};  // min z: no line
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(egg->forceBox[i], expected[i], 1e-5f) << i;
  EXPECT_EQ(egg->forceType, 2);
  EXPECT_FLOAT_EQ(egg->forceStrength, 5.0f);
  D3Vector d = egg->getForceDirection();
  EXPECT_FLOAT_EQ(d.y, 0.6f);
  EXPECT_FLOAT_EQ(d.z, 0.8f);
  egg->setPosition(D3Vector(100, 200, 300), true);
  float* world = egg->getForceBox();
  const float moved[6] = {120.0f, 198.5f, 304.0f, 99.0f, 200.0f, 300.0f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(world[i], moved[i], 1e-4f) << i;
  egg->setForceDirection(D3Vector(0, 0, 0));
  EXPECT_FLOAT_EQ(egg->getForceDirection().length(), 0.0f);
}

TEST(SaveMap, ExactFormat) {
  ScratchDir dir;
  writeModels();
  Level level(
      "START\nMODEL=Data/Models/chair.md2\nTEXTURE=Data/Textures/glass.png\nPOSITION=1.5,-2,"
      "0.1\nSCALE=2000000\nEND\nSTART\nMODEL=Data/Models/egg.md2\nISPLAYER\nPOSITION=0,0.00001,"
      "3\nEND\n");
  LevelLoader& l = level.loader;
  l.allObjects[0]->rotOnceYSet = true;  // a zero turn that was set is still written
  l.mapFile = "";
  ASSERT_TRUE(l.save_map());
  EXPECT_EQ(l.mapFile, "Data/Level/newmap_0.txt");
  EXPECT_EQ(readFile("Data/Level/newmap_0.txt"),
            "START\nMODEL=Data/Models/chair.md2\nTEXTURE=Data/Textures/glass.png\n"
            "POSITION=1.5,-2,0.1\nSCALE=2e+06\nMROT=30\nROTONCEY=0\nEND\n\n"
            "START\nMODEL=Data/Models/egg.md2\nTEXTURE=Data/Textures/glass.png\nISPLAYER\n"
            "POSITION=0,1e-05,3\nSCALE=2\nFBMINX==,-1\nFBMAXX==,20\nFBMINY==,0\nFBMAXY==,-1.5\n"
            "FBMINZ==,0\nFBMAXZ==,4\nROTONCEY=45\nFX_REFLECTION,0.3\nEND\n\n");
}

TEST(SaveMap, RoundTripGivesTheSameObjects) {
  ScratchDir dir;
  writeModels();
  std::string saved;
  std::vector<std::string> models, textures;
  std::vector<D3Vector> positions;
  std::vector<float> scales;
  {
    Level first(kThree + std::string("START\nMODEL=Data/Models/egg.md2\nTEXTURE=Data/Textures/"
                                     "wood.png\nPOSITION=0.333333,5,-7.25\nSCALE=0.5\nEND\n"));
    LevelLoader& l = first.loader;
    l.allObjects[3]->setPosition(D3Vector(4, 5, 6), true);  // moved in the editor
    l.mapFile = "Data/Level/saved.txt";
    ASSERT_TRUE(l.save_map());
    for (SceneObject* o : l.allObjects) {
      models.push_back(o->model->name);
      textures.push_back(o->texture->name);
      positions.push_back(o->getPosition());
      scales.push_back(o->scale);
    }
    saved = readFile("Data/Level/saved.txt");
  }
  Level second(saved);
  LevelLoader& l = second.loader;
  ASSERT_EQ(l.allObjects.size(), models.size());
  for (size_t i = 0; i < models.size(); ++i) {
    SCOPED_TRACE(i);
    SceneObject* o = l.allObjects[i];
    EXPECT_EQ(o->model->name, models[i]);
    EXPECT_EQ(o->texture->name, textures[i]);
    EXPECT_FLOAT_EQ(o->getPosition().x, positions[i].x);
    EXPECT_FLOAT_EQ(o->getPosition().y, positions[i].y);
    EXPECT_FLOAT_EQ(o->getPosition().z, positions[i].z);
    EXPECT_FLOAT_EQ(o->scale, scales[i]);
  }
  EXPECT_EQ(l.players.size(), 1u);
  EXPECT_TRUE(l.allObjects[1]->isPlayer);
  // The force boxes come back as absolute bounds, not by the operators again.
  for (int i = 0; i < 6; ++i)
    EXPECT_FLOAT_EQ(l.pushingObjects[0]->forceBox[i], l.pushingObjects[1]->forceBox[i]);
  EXPECT_FLOAT_EQ(l.pushingObjects[0]->forceBox[1], -1.5f);
  EXPECT_TRUE(l.allObjects[1]->reflection.enabled);
  EXPECT_FLOAT_EQ(l.allObjects[1]->rotOnceY, 45.0f);
  // Writing the reloaded level gives the same text.
  l.mapFile = "Data/Level/again.txt";
  ASSERT_TRUE(l.save_map());
  EXPECT_EQ(readFile("Data/Level/again.txt"), saved);
}

TEST(SaveMap, KeepsTheOldMapAsBackupAndNeverLosesIt) {
  ScratchDir dir;
  writeModels();
  Level level(kThree);
  LevelLoader& l = level.loader;
  const std::string old = readFile("Data/Level/test.txt");
  ASSERT_TRUE(l.save_map());
  EXPECT_EQ(readFile("Data/Level/test.txt.bak"), old);
  const std::string written = readFile("Data/Level/test.txt");
  // The new map cannot be written in full (as on a full disk): the save fails, and
  // both the map and its .bak stay as they were.
  l.allObjects[0]->setPosition(D3Vector(9, 9, 9), true);
  ASSERT_GT(l.mapText().size(), 300u);
  {
    FileSizeLimit full(200);
    EXPECT_FALSE(l.save_map());
  }
  EXPECT_EQ(readFile("Data/Level/test.txt"), written);
  EXPECT_EQ(readFile("Data/Level/test.txt.bak"), old);
  for (const auto& e : fs::directory_iterator("Data/Level"))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  // A link planted at the .bak name is replaced, never written through.
  writeFile("outside.txt", "not the game's");
  fs::remove("Data/Level/test.txt.bak");
  fs::create_symlink(dir.path() + "/outside.txt", "Data/Level/test.txt.bak");
  ASSERT_TRUE(l.save_map());
  EXPECT_EQ(readFile("outside.txt"), "not the game's");
  EXPECT_FALSE(fs::is_symlink("Data/Level/test.txt.bak"));
  EXPECT_EQ(readFile("Data/Level/test.txt.bak"), written);
  // A map path outside Data/ is refused.
  l.mapFile = "../escape.txt";
  EXPECT_FALSE(l.save_map());
  EXPECT_FALSE(fs::exists("../escape.txt"));
  EXPECT_NE(readFile("error.txt").find("(LevelLoader): "), std::string::npos);
}

}  // namespace
