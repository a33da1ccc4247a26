// Sound: positional samples through OpenAL, with freealut decoding the WAV files.
// Every object owns two sources (one-shot and looping) made on its first sample;
// sample buffers are shared class-wide by file path, so a file is decoded once.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "math/D3Vector.h"

class Sound {
 public:
  const char* className = "Sound";
  float version = 1.0f;

  uint32_t source = 0;                 // one-shot samples; 0 until the first sample is loaded
  uint32_t loopSource = 0;             // looping samples; 0 until the first sample is loaded
  int32_t state = 0;                   // scratch for source-state queries
  std::vector<int32_t> bufferIndices;  // per sample of this object: index into soundBuffer
  std::vector<std::string> names;      // sample names, parallel to bufferIndices
  bool hasSources = false;
  // The cap asked for with setMaxGain, kept so that sources made later get it too
  // (a negative value: none asked for).
  float maxGain = -1.0f;

  static float playbackSpeed;
  // Distance (in world units) up to which a source plays at full gain; beyond it
  // the gain falls with the inverse of the distance.
  static float referenceDistance;
  static bool contextInitialised;
  static bool alutInitialised;
  static ALCdevice* Device;
  static ALCcontext* Context;
  static float orientation[6];                  // listener at vector, then up vector
  static std::vector<uint32_t> sources;         // every source of every object, two per object
  static std::vector<std::string> loadedFiles;  // path of each shared buffer
  static std::vector<uint32_t> soundBuffer;     // shared buffers, parallel to loadedFiles

  // Opens the default device and makes one context current; later calls do nothing.
  static void initContext();
  // Pitch of every existing source from the bullet-time factor (1 for 0 and 1, else 0.5).
  static void setPlaybackSpeed(float speed);
  // Stops and deletes every source and buffer and empties the shared lists.
  static void clear();
  // Stores the at and up vectors and hands them to the listener.
  static void setListenerOrieantation(D3Vector* at, D3Vector* up);
  // Moves the listener to a point (the game loop passes the camera position each frame).
  static void setListenerPosition(D3Vector* position);
  // Reads and discards the OpenAL error state after a step; the text names the step.
  static void printError(std::string step);

  // Adds a sample to this object; returns its index in the shared buffer list.
  int loadSound(std::string file, std::string name);
  // Plays this object's sample `index` on the loop source or the one-shot source.
  void playSound(int index, bool loop);
  // Stops the one-shot source.
  void stopPlaying();
  // True while the one-shot source plays.
  bool isPlaying();
  // Stops the loop source.
  void stopLooping();
  // True while the loop source plays.
  bool isLooping();
  // Pauses the loop source.
  void pauseLooping();
  // True while the loop source is paused.
  bool loopPaused();
  // Resumes a paused loop and switches looping on again.
  void endLoopPause();
  // Places both sources at the point.
  void setPosition(D3Vector* position);
  // Caps the gain of both sources, also of sources the first sample makes later.
  void setMaxGain(float gain);
  // Sets the pitch of this object's two sources only.
  void setThisPlaybackSpeed(float speed);

 private:
  int sourceState(uint32_t id);
};
