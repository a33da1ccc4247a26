// The editor's undo history on its own: steps are capped by count and by memory,
// redo steps are dropped by a new step, and the objects a step took out of the
// level are released exactly when no step can bring them back (the sanitizer
// build reports a leak or a double release).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/SceneObject.h"
#include "ui/EditHistory.h"

namespace {

// A scene object that says when it is released.
struct Watched : SceneObject {
  explicit Watched(int* released) : released(released) {}
  ~Watched() override { ++*released; }
  int* released;
};

EditHistory::Step changeStep(const std::string& label) {
  EditHistory::Step s;
  s.label = label;
  return s;
}

EditHistory::Step removeStep(SceneObject* o) {
  EditHistory::Step s;
  s.label = "delete";
  s.removed.push_back({o, 0});
  return s;
}

EditHistory::Step addStep(SceneObject* o) {
  EditHistory::Step s;
  s.label = "add";
  s.added.push_back({o, 0});
  return s;
}

std::vector<std::string> undoLabels(EditHistory& h) {
  std::vector<std::string> out;
  while (const EditHistory::Step* s = h.undo()) out.push_back(s->label);
  return out;
}

TEST(EditHistory, UndoAndRedoWalkTheStepsAndStopAtTheEnds) {
  EditHistory h;
  EXPECT_EQ(h.undo(), nullptr);
  EXPECT_EQ(h.redo(), nullptr);
  for (const char* l : {"a", "b", "c"}) h.record(changeStep(l));
  ASSERT_NE(h.nextUndo(), nullptr);
  EXPECT_EQ(h.nextUndo()->label, "c");
  EXPECT_EQ(h.undo()->label, "c");
  EXPECT_EQ(h.undo()->label, "b");
  EXPECT_EQ(h.redo()->label, "b");
  EXPECT_EQ(h.nextRedo()->label, "c");
  // A new step after an undo drops what could have been redone.
  h.record(changeStep("d"));
  EXPECT_EQ(h.redo(), nullptr);
  EXPECT_EQ(undoLabels(h), (std::vector<std::string>{"d", "b", "a"}));
  EXPECT_EQ(h.undo(), nullptr);
}

TEST(EditHistory, TheCapsDropTheOldestStepsFirst) {
  struct Case {
    size_t maxSteps, maxBytes, recorded, kept;
  };
  const size_t oneStep = sizeof(EditHistory::Step) + 1;  // a step labelled with one letter
  const Case cases[] = {
      {EditHistory::kDefaultMaxSteps, EditHistory::kDefaultMaxBytes, 1001, 1000},
      {3, EditHistory::kDefaultMaxBytes, 5, 3},
      {100, 4 * oneStep, 10, 4},
      {100, 1, 3, 1},  // the newest step is kept whatever it costs
  };
  for (const Case& c : cases) {
    EditHistory h(c.maxSteps, c.maxBytes);
    for (size_t i = 0; i < c.recorded; ++i) h.record(changeStep(std::string(1, 'a' + i % 26)));
    EXPECT_EQ(h.undoCount(), c.kept) << c.maxSteps << " steps, " << c.maxBytes << " bytes";
    EXPECT_LE(h.bytes(), std::max(c.maxBytes, oneStep));
    // The newest step is the one to undo first.
    EXPECT_EQ(h.nextUndo()->label, std::string(1, 'a' + (c.recorded - 1) % 26));
  }
}

TEST(EditHistory, ADeletedObjectLivesAsLongAsAStepCanBringItBack) {
  int released = 0;
  {
    EditHistory h(2);
    auto* a = new Watched(&released);
    h.record(removeStep(a));
    EXPECT_TRUE(h.holds(a));
    // Undone: the object is back in the level, which owns it again.
    h.undo();
    EXPECT_FALSE(h.holds(a));
    h.redo();
    EXPECT_TRUE(h.holds(a));
    // Pushed out by the cap: nothing can bring it back, so it is released.
    h.record(changeStep("x"));
    EXPECT_EQ(released, 0);
    h.record(changeStep("y"));
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(h.holds(a));
  }
  EXPECT_EQ(released, 1);
}

TEST(EditHistory, AnUndoneAddIsReleasedWhenItCanNoLongerBeRedone) {
  int released = 0;
  auto* added = new Watched(&released);
  auto* inLevel = new Watched(&released);
  EditHistory h;
  h.record(addStep(added));
  h.record(removeStep(inLevel));
  h.undo();  // inLevel back in the level
  h.undo();  // added out of it, held by the history
  EXPECT_TRUE(h.holds(added));
  EXPECT_FALSE(h.holds(inLevel));
  h.record(changeStep("other"));  // both redo steps go
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(h.holds(added));
  delete inLevel;  // the level's to release
  EXPECT_EQ(released, 2);
}

TEST(EditHistory, ClearingReleasesOnlyWhatTheHistoryHolds) {
  int released = 0;
  auto* deleted = new Watched(&released);
  auto* kept = new Watched(&released);
  EditHistory h;
  h.record(removeStep(deleted));
  EditHistory::Step change = changeStep("move");
  change.changes.push_back({kept, EditHistory::State(), EditHistory::State()});
  h.record(change);
  h.clear();
  EXPECT_EQ(released, 1);
  EXPECT_EQ(h.undo(), nullptr);
  EXPECT_EQ(h.bytes(), 0u);
  delete kept;
}

TEST(EditHistory, StatesNameWhatChanged) {
  SceneObject o;
  const EditHistory::State before = EditHistory::State::of(&o);
  struct Case {
    void (*change)(SceneObject*);
    std::string name;
  };
  const Case cases[] = {
      {[](SceneObject* s) { s->position.x += 1; }, "move"},
      {[](SceneObject* s) { s->rotOnceY = 90; }, "turn"},
      {[](SceneObject* s) { s->rotOnceYSet = true; }, "turn"},
      {[](SceneObject* s) { s->scale = 2; }, "scale"},
      {[](SceneObject* s) { s->texture = reinterpret_cast<Texture*>(&s->scale); }, "texture"},
      {[](SceneObject* s) {
         s->scale = 3;
         s->position.z = 4;
       },
       "move, scale"},
  };
  for (const Case& c : cases) {
    SceneObject changed;
    c.change(&changed);
    const EditHistory::State after = EditHistory::State::of(&changed);
    EXPECT_NE(before, after) << c.name;
    EXPECT_EQ(before.changeName(after), c.name);
    // Written back, the object has the state again.
    before.applyTo(&changed);
    EXPECT_EQ(EditHistory::State::of(&changed), before) << c.name;
  }
}

}  // namespace
