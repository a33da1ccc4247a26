// HurtFeedback: decides when the insect's loss of blood is shown and heard. A
// drop in blood starts a short red flash and a sound; while the loss goes on
// (pressed against a wall, a plug's box) a new cue comes only every so often.
#pragma once

class HurtFeedback {
 public:
  // Seconds a flash takes to fade out.
  static constexpr double kFlashSeconds = 0.3;
  // Shortest time between two cues, so a long contact is not a wall of sound.
  static constexpr double kRepeatSeconds = 0.8;
  // Alpha of the flash at its start.
  static constexpr float kFlashAlpha = 0.4f;

  // Starts from this blood level with no flash (a new level).
  void reset(float blood);
  // One frame at clock time `now` (seconds): true when a new cue starts.
  bool update(float blood, double now);
  // Alpha of the red flash at clock time `now`; 0 when none shows.
  float flashAlpha(double now) const;

 private:
  bool known = false;
  float lastBlood = 0.0f;
  bool cued = false;
  double lastCue = 0.0;
};
