// EditHistory: the editor's undo and redo steps. Each step holds snapshots of the
// edited fields of objects before and after, and the objects it took out of the
// level or put into it; objects out of the level are kept here until no step can
// bring them back. Capped by steps and by memory. No window needed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "math/D3Vector.h"

class SceneObject;
class Texture;

class EditHistory {
 public:
  // The fields the editor changes on an object. Not its angles: the editor keeps the
  // selection level itself, and spinning objects turn them while they are drawn.
  struct State {
    D3Vector position;
    float scale = 1.0f;
    float rotOnceY = 0.0f;
    bool rotOnceYSet = false;
    Texture* texture = nullptr;
    bool hasForceBox = false;
    float forceBox[6] = {0, 0, 0, 0, 0, 0};

    // The object's current fields.
    static State of(SceneObject* object);
    // Writes the fields back to the object.
    void applyTo(SceneObject* object) const;
    // All fields equal.
    bool operator==(const State& other) const;
    bool operator!=(const State& other) const { return !(*this == other); }
    // What differs from other, as the editor says it: "move", "turn", "scale", ...
    std::string changeName(const State& other) const;
  };

  // One object's fields before and after a step.
  struct Change {
    SceneObject* object = nullptr;
    State before;
    State after;
  };
  // An object put into or taken out of the level at an index of its object list.
  struct Placement {
    SceneObject* object = nullptr;
    int index = 0;
  };
  // One undoable step: changes, then objects added, then objects removed, in order.
  struct Step {
    std::string label;
    std::vector<Change> changes;
    std::vector<Placement> added;
    std::vector<Placement> removed;
    // The selection before and after the step (index in the object list, -1 none).
    int selectBefore = -1;
    int selectAfter = -1;
    // The map's own player (saved as ISPLAYER) before and after the step.
    SceneObject* playerBefore = nullptr;
    SceneObject* playerAfter = nullptr;
  };

  static constexpr size_t kDefaultMaxSteps = 1000;
  static constexpr size_t kDefaultMaxBytes = 4u << 20;

  explicit EditHistory(size_t maxSteps = kDefaultMaxSteps, size_t maxBytes = kDefaultMaxBytes);
  // Releases the objects only the history still holds.
  ~EditHistory();
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // Appends a step after the current one, dropping the steps that could be redone
  // and, beyond the caps, the oldest. The step's removed objects now belong here.
  void record(const Step& step);
  // The step to revert, moving back over it; null when there is none. Afterwards its
  // added objects are held here, its removed ones belong to the level again.
  const Step* undo();
  // The step to do again, moving forward over it; null when there is none.
  const Step* redo();
  // The step the next undo or redo would take (null when none), without moving.
  const Step* nextUndo() const;
  const Step* nextRedo() const;
  size_t undoCount() const { return cursor; }
  size_t redoCount() const { return steps.size() - cursor; }
  // Estimated memory of the steps and of the objects held, in bytes.
  size_t bytes() const { return usedBytes; }
  // Forgets every step and releases the objects held (another level opened).
  void clear();
  // True when the object is out of the level and held by the history.
  bool holds(const SceneObject* object) const;

 private:
  size_t maxSteps;
  size_t maxBytes;
  std::vector<Step> steps;
  size_t cursor = 0;  // steps before the cursor are done, from it on undone
  size_t usedBytes = 0;
  std::vector<SceneObject*> held;

  static size_t sizeOf(const Step& step);
  void hold(SceneObject* object);
  void unhold(SceneObject* object);
  bool referenced(const SceneObject* object) const;
  // Deletes held objects that no remaining step names.
  void releaseUnreferenced();
};
