// EditHistory: undo and redo steps of the editor with the objects they keep alive.
#include "ui/EditHistory.h"

#include <algorithm>

#include "game/PushingSceneObject.h"
#include "render/SceneObject.h"

// Keeps a linear undo history: State copies an object's edited fields out and back, and a cursor
// splits the steps into done and undone. undo and redo only move the cursor, shift objects in or
// out of the held list and hand back the step; writing its states and object lists to the level is
// left to the caller. Held objects are owned here. record and clear discard steps first and then
// delete the held objects that no remaining step names.
EditHistory::State EditHistory::State::of(SceneObject* object) {
  State s;
  s.position = object->position;
  s.scale = object->scale;
  s.rotOnceY = object->rotOnceY;
  s.rotOnceYSet = object->rotOnceYSet;
  s.texture = object->texture;
  if (object->isPushingSceneObject()) {
    s.hasForceBox = true;
    const auto* pusher = static_cast<const PushingSceneObject*>(object);
    for (int i = 0; i < 6; ++i) s.forceBox[i] = pusher->forceBox[i];
  }
  return s;
}

void EditHistory::State::applyTo(SceneObject* object) const {
  object->setPosition(position, false);
  object->scale = scale;
  object->rotOnceY = rotOnceY;
  object->rotOnceYSet = rotOnceYSet;
  object->texture = texture;
  // The cast is valid only for a pushing object, and a state taken from a plain object has no box
  // to write.
  if (hasForceBox && object->isPushingSceneObject()) {
    auto* pusher = static_cast<PushingSceneObject*>(object);
    for (int i = 0; i < 6; ++i) pusher->forceBox[i] = forceBox[i];
  }
}

bool EditHistory::State::operator==(const State& o) const {
  if (position.x != o.position.x || position.y != o.position.y || position.z != o.position.z)
    return false;
  if (scale != o.scale || rotOnceY != o.rotOnceY || rotOnceYSet != o.rotOnceYSet ||
      texture != o.texture || hasForceBox != o.hasForceBox)
    return false;
  // Plain objects leave all six values at zero, so two of their states compare equal here.
  for (int i = 0; i < 6; ++i)
    if (forceBox[i] != o.forceBox[i]) return false;
  return true;
}

std::string EditHistory::State::changeName(const State& o) const {
  std::vector<std::string> parts;
  if (position.x != o.position.x || position.y != o.position.y || position.z != o.position.z)
    parts.push_back("move");
  if (rotOnceY != o.rotOnceY || rotOnceYSet != o.rotOnceYSet) parts.push_back("turn");
  if (scale != o.scale) parts.push_back("scale");
  if (texture != o.texture) parts.push_back("texture");
  bool box = false;
  for (int i = 0; i < 6; ++i) box = box || forceBox[i] != o.forceBox[i];
  if (box) parts.push_back("force box");
  std::string name;
  for (const std::string& p : parts) name += (name.empty() ? "" : ", ") + p;
  // States differing in position and scale give "move, scale"; with no named difference the label
  // is "change".
  return name.empty() ? "change" : name;
}

EditHistory::EditHistory(size_t steps, size_t bytes) : maxSteps(steps), maxBytes(bytes) {}

EditHistory::~EditHistory() { clear(); }

// record adds and later subtracts this figure, so it must come out the same for an unchanged step.
// Each placement is charged as a pushing object, whatever its real type.
size_t EditHistory::sizeOf(const Step& step) {
  // An object a step can bring back may be held by the history: count it too.
  return sizeof(Step) + step.label.size() + step.changes.size() * sizeof(Change) +
         (step.added.size() + step.removed.size()) *
             (sizeof(Placement) + sizeof(PushingSceneObject));
}

void EditHistory::record(const Step& step) {
  // Subtract the undone steps' sizes while they still exist; the erase below destroys them.
  for (size_t i = cursor; i < steps.size(); ++i) usedBytes -= sizeOf(steps[i]);
  steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(cursor), steps.end());
  steps.push_back(step);
  usedBytes += sizeOf(step);
  for (const Placement& p : step.removed) hold(p.object);
  // Keep at least the new step, whatever it costs.
  size_t drop = 0;
  size_t bytesLeft = usedBytes;
  // With a cap of 1000 steps, the 1001st drops one. A single step over the byte cap stays, because
  // the loop stops at one.
  while (steps.size() - drop > 1 && (steps.size() - drop > maxSteps || bytesLeft > maxBytes)) {
    bytesLeft -= sizeOf(steps[drop]);
    ++drop;
  }
  steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(drop));
  usedBytes = bytesLeft;
  cursor = steps.size();
  // Runs after both ends are trimmed: objects added by discarded undone steps, or removed by
  // dropped old ones, are deleted here unless another step names them.
  releaseUnreferenced();
}

const EditHistory::Step* EditHistory::undo() {
  if (cursor == 0) return nullptr;
  // With three steps done, this returns steps[2] and leaves the cursor at 2. The pointer refers
  // into the vector, so it must not be used after record or clear.
  const Step& step = steps[--cursor];
  for (const Placement& p : step.added) hold(p.object);
  for (const Placement& p : step.removed) unhold(p.object);
  return &step;
}

const EditHistory::Step* EditHistory::redo() {
  if (cursor >= steps.size()) return nullptr;
  const Step& step = steps[cursor++];
  for (const Placement& p : step.added) unhold(p.object);
  for (const Placement& p : step.removed) hold(p.object);
  return &step;
}

const EditHistory::Step* EditHistory::nextUndo() const {
  return cursor == 0 ? nullptr : &steps[cursor - 1];
}

const EditHistory::Step* EditHistory::nextRedo() const {
  return cursor >= steps.size() ? nullptr : &steps[cursor];
}

void EditHistory::clear() {
  // With the steps gone first, nothing counts as referenced and the whole held list is deleted.
  steps.clear();
  cursor = 0;
  usedBytes = 0;
  releaseUnreferenced();
}

bool EditHistory::holds(const SceneObject* object) const {
  return std::find(held.begin(), held.end(), object) != held.end();
}

void EditHistory::hold(SceneObject* object) {
  // A second entry for the same object would lead to a double delete.
  if (object && !holds(object)) held.push_back(object);
}

void EditHistory::unhold(SceneObject* object) {
  held.erase(std::remove(held.begin(), held.end(), object), held.end());
}

bool EditHistory::referenced(const SceneObject* object) const {
  for (const Step& s : steps) {
    // A step that names an object only as the player also keeps it alive.
    if (s.playerBefore == object || s.playerAfter == object) return true;
    for (const Change& c : s.changes)
      if (c.object == object) return true;
    for (const Placement& p : s.added)
      if (p.object == object) return true;
    for (const Placement& p : s.removed)
      if (p.object == object) return true;
  }
  return false;
}

void EditHistory::releaseUnreferenced() {
  for (size_t i = 0; i < held.size();) {
    if (referenced(held[i])) {
      ++i;
      continue;
    }
    delete held[i];
    // The next entry slides into position i, so the index advances only past objects that are
    // kept.
    held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
