// HurtFeedback: a cue when the blood falls, at most one per repeat period.
#include "ui/HurtFeedback.h"

void HurtFeedback::reset(float blood) {
  known = true;
  lastBlood = blood;
  cued = false;
  lastCue = 0.0;
}

bool HurtFeedback::update(float blood, double now) {
  bool fell = known && blood < lastBlood;
  known = true;
  lastBlood = blood;
  if (!fell) return false;
  // A clock that went back (a restarted test clock) counts as a fresh start.
  if (cued && now >= lastCue && now - lastCue < kRepeatSeconds) return false;
  cued = true;
  lastCue = now;
  return true;
}

float HurtFeedback::flashAlpha(double now) const {
  if (!cued || now < lastCue) return 0.0f;
  double age = now - lastCue;
  if (age >= kFlashSeconds) return 0.0f;
  return static_cast<float>(kFlashAlpha * (1.0 - age / kFlashSeconds));
}
