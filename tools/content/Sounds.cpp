// Sample synthesis: oscillators, noise and two-pole resonators (formants). Positional
// samples are mono; the two status samples are stereo. Loops hold whole periods of every
// component so they repeat without a click.
#include "Sounds.h"

#include <cmath>

#include "Noise.h"
#include "Wave.h"

namespace {

const float kPi = 3.14159265f;

// A two-pole resonator at frequency f with bandwidth bw (Hz).
struct Resonator {
  float a1 = 0, a2 = 0, y1 = 0, y2 = 0, gain = 1;
  Resonator(float f, float bw, int rate) {
    float r = std::exp(-kPi * bw / rate);
    a1 = 2 * r * std::cos(2 * kPi * f / rate);
    a2 = -r * r;
    gain = 1 - r;
  }
  float step(float x) {
    float y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

float white(int i, uint32_t seed) { return Noise::hash(i, 0, seed) * 2 - 1; }

bool buzz(const std::string& path) {
  // One second: 230 Hz wing tone with 6 Hz wobble; every partial fits the loop exactly.
  Wave w(1, 1.0f);
  double phase = 0;
  for (int i = 0; i < w.frames(); i++) {
    float t = float(i) / w.rate;
    float f = 230 + 12 * std::sin(2 * kPi * 6 * t);
    phase += f / w.rate;
    float saw = float(2 * (phase - std::floor(phase)) - 1);
    float tone = saw * 0.6f + 0.4f * std::sin(float(2 * kPi * 2 * phase));
    w.add(i, tone * (0.8f + 0.2f * std::sin(2 * kPi * 3 * t)));
  }
  w.normalize(0.7f);
  return w.write(path);
}

bool voice(const std::string& path, float seconds, float pitch0, float pitch1, float f1, float f2,
           float breath) {
  Wave w(1, seconds);
  Resonator r1(f1, 90, w.rate), r2(f2, 120, w.rate), r3(2600, 200, w.rate);
  double phase = 0;
  int n = w.frames();
  for (int i = 0; i < n; i++) {
    float t = float(i) / n;
    float pitch = pitch0 + (pitch1 - pitch0) * t;
    phase += pitch / w.rate;
    float pulse = phase - std::floor(phase) < 0.08 ? 1.f : 0.f;
    float env = std::sin(kPi * std::fmin(1.f, t * 1.2f)) * (t < 0.9f ? 1 : (1 - t) * 10);
    float h = breath * white(i, 7) * std::exp(-t * 12);  // an aspirated start
    float x = (pulse * (t > 0.08f ? 1.f : 0.f) + h) * env;
    w.add(i, r1.step(x) + 0.7f * r2.step(x) + 0.3f * r3.step(x));
  }
  w.normalize(0.8f);
  return w.write(path);
}

bool chirp(const std::string& path, float f0, float f1, int notes) {
  Wave w(1, 0.12f * notes + 0.05f);
  for (int k = 0; k < notes; k++) {
    int start = int(k * 0.12f * w.rate), len = int(0.08f * w.rate);
    double phase = 0;
    for (int i = 0; i < len; i++) {
      float t = float(i) / len;
      float f = f0 + (f1 - f0) * t + 300 * std::sin(2 * kPi * t * 3);
      phase += f / w.rate;
      float env = std::sin(kPi * t);
      w.add(start + i, float(std::sin(2 * kPi * phase)) * env * env);
    }
  }
  w.normalize(0.6f);
  return w.write(path);
}

bool hum(const std::string& path, float base, float noise) {
  // A loop: the noise repeats every second and the filter runs over it twice, keeping the
  // second pass, so the end joins the start without a click.
  Wave w(1, 1.0f);
  Resonator air(400, 300, w.rate);
  int n = w.frames();
  for (int pass = 0; pass < 2; pass++)
    for (int i = 0; i < n; i++) {
      float t = float(i) / w.rate;
      float v = std::sin(2 * kPi * base * t) + 0.5f * std::sin(2 * kPi * base * 2 * t) +
                0.25f * std::sin(2 * kPi * base * 3 * t);
      float a = air.step(white(i, 9));
      if (pass == 1) w.add(i, v * 0.5f + noise * a * 8);
    }
  w.normalize(0.5f);
  return w.write(path);
}

bool hurt(const std::string& path) {
  // A quarter second: a sharp squeak falling an octave over a short rasp, so a
  // loss of blood is heard at once and apart from the buzz and the jingles.
  Wave w(1, 0.25f);
  double phase = 0;
  int n = w.frames();
  for (int i = 0; i < n; i++) {
    float t = float(i) / n;
    float f = 1400 * std::pow(0.5f, t);
    phase += f / w.rate;
    float square = phase - std::floor(phase) < 0.5 ? 1.f : -1.f;
    float env = std::fmin(1.f, t * 40) * (1 - t) * (1 - t);
    float rasp = white(i, 11) * std::exp(-t * 9);
    w.add(i, (0.55f * square + 0.45f * float(std::sin(2 * kPi * phase)) + 0.5f * rasp) * env);
  }
  w.normalize(0.75f);
  return w.write(path);
}

// A bell-like note into both channels, panned by `pan` (-1 left, 1 right).
void bell(Wave& w, float start, float f, float len, float pan) {
  int s = int(start * w.rate), n = int(len * w.rate);
  for (int i = 0; i < n; i++) {
    float t = float(i) / w.rate;
    float env = std::exp(-t * 4) * std::fmin(1.f, t * 200);
    float v = (std::sin(2 * kPi * f * t) + 0.4f * std::sin(2 * kPi * f * 2.01f * t) +
               0.2f * std::sin(2 * kPi * f * 3.02f * t)) *
              env;
    w.add(s + i, v * (1 - pan) * 0.5f, 0);
    w.add(s + i, v * (1 + pan) * 0.5f, 1);
  }
}

bool victory(const std::string& path) {
  Wave w(2, 1.8f);
  const float notes[5] = {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f};
  for (int k = 0; k < 5; k++) bell(w, 0.12f * k, notes[k], 1.2f, -0.6f + 0.3f * k);
  bell(w, 0.65f, 1046.5f, 1.1f, -0.3f);
  bell(w, 0.65f, 783.99f, 1.1f, 0.3f);
  w.normalize(0.8f);
  return w.write(path);
}

bool dying(const std::string& path) {
  // A falling whine that sputters out, drifting from right to left, then a soft thud.
  Wave w(2, 1.6f);
  double phase = 0;
  int n = int(1.2f * w.rate);
  for (int i = 0; i < n; i++) {
    float t = float(i) / n;
    float f = 700 * std::pow(0.15f, t);
    phase += f / w.rate;
    float saw = float(2 * (phase - std::floor(phase)) - 1);
    float stutter = std::sin(2 * kPi * (8 + 10 * t) * t) > -0.3f ? 1.f : 0.3f;
    float v = saw * (1 - t) * stutter;
    w.add(i, v * (0.3f + 0.7f * (1 - t)), 1);
    w.add(i, v * (0.3f + 0.7f * t), 0);
  }
  int s = int(1.25f * w.rate);
  for (int i = 0; i < int(0.3f * w.rate); i++) {
    float t = float(i) / w.rate;
    w.add(s + i, std::sin(2 * kPi * 70 * t) * std::exp(-t * 18) * 0.8f);
  }
  w.normalize(0.8f);
  return w.write(path);
}

}  // namespace

bool Sounds::writeAll(const std::string& dataDir) {
  const std::string s = dataDir + "/Sounds/";
  bool ok = true;
  ok &= buzz(s + "insect/buzz.wav");
  ok &= hurt(s + "insect/hurt.wav");
  ok &= voice(s + "human/hey.wav", 0.45f, 180, 140, 600, 1800, 1.5f);
  ok &= voice(s + "human/hmm.wav", 0.7f, 120, 105, 280, 900, 0.f);
  ok &= chirp(s + "bird/chirp1.wav", 3200, 4600, 3);
  ok &= chirp(s + "bird/chirp2.wav", 4800, 2900, 2);
  ok &= hum(s + "fan/hum.wav", 60, 1.0f);
  ok &= hum(s + "lamp/hum.wav", 100, 0.1f);
  ok &= victory(s + "status/ZTrox_victory_stereo.wav");
  ok &= dying(s + "status/dying_stereo_nnnn.wav");
  return ok;
}
