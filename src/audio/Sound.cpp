// Sound: the OpenAL device and context, shared sample buffers and per-object sources.
// Without a device every operation is a quiet no-op, so the game plays silently.
#include "audio/Sound.h"

#include <AL/alut.h>

#include <fstream>
#include <iostream>
#include <iterator>

#include "app/Debug.h"
#include "audio/WavCheck.h"

float Sound::referenceDistance = 10.0f;
float Sound::playbackSpeed = 1.0f;
bool Sound::contextInitialised = false;
bool Sound::alutInitialised = false;
ALCdevice* Sound::Device = nullptr;
ALCcontext* Sound::Context = nullptr;
float Sound::orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
std::vector<uint32_t> Sound::sources;
std::vector<std::string> Sound::loadedFiles;
std::vector<uint32_t> Sound::soundBuffer;

namespace {
// Set once the device was asked for, so a missing device is reported only once.
bool deviceAttempted = false;
}  // namespace

void Sound::initContext() {
  if (contextInitialised || deviceAttempted) return;
  deviceAttempted = true;
  Device = alcOpenDevice(nullptr);
  if (Device == nullptr) {
    std::cout << "OpenAL error: couldn't open device " << alcGetError(nullptr) << std::endl;
    return;
  }
  Context = alcCreateContext(Device, nullptr);
  if (Context != nullptr) alcMakeContextCurrent(Context);
  contextInitialised = true;
  ALCenum err = alcGetError(Device);
  if (Context == nullptr || err != ALC_NO_ERROR) {
    std::cout << "OpenAL error: couldn't init context " << err << std::endl;
    contextInitialised = false;
    return;
  }
  printError("initContext");
  std::cout << "OpenAL context initialized" << std::endl;
}

void Sound::setPlaybackSpeed(float speed) {
  if (speed == playbackSpeed) return;
  playbackSpeed = speed;
  float pitch = (speed == 0.0f || speed == 1.0f) ? 1.0f : 0.5f;
  if (!contextInitialised) return;
  for (uint32_t id : sources) alSourcef(id, AL_PITCH, pitch);
  printError("setPlaybackSpeed");
}

void Sound::clear() {
  if (contextInitialised) {
    // Sources go first: a buffer still attached to a source cannot be deleted.
    for (uint32_t id : sources) {
      alSourceStop(id);
      alDeleteSources(1, &id);
    }
    for (uint32_t id : soundBuffer) {
      if (id != 0) alDeleteBuffers(1, &id);
    }
    printError("clear");
  }
  sources.clear();
  loadedFiles.clear();
  soundBuffer.clear();
}

void Sound::setListenerOrieantation(D3Vector* at, D3Vector* up) {
  orientation[0] = at->x;
  orientation[1] = at->y;
  orientation[2] = at->z;
  orientation[3] = up->x;
  orientation[4] = up->y;
  orientation[5] = up->z;
  if (!contextInitialised) return;
  alListenerfv(AL_ORIENTATION, orientation);
  printError("setListenerOrieantation");
}

void Sound::setListenerPosition(D3Vector* position) {
  if (!contextInitialised) return;
  alListener3f(AL_POSITION, position->x, position->y, position->z);
  printError("setListenerPosition");
}

void Sound::printError(std::string step) {
  if (contextInitialised) alGetError();
}

int Sound::loadSound(std::string file, std::string name) {
  if (!hasSources && contextInitialised) {
    printError("loadSound: reset");
    ALuint ids[2] = {0, 0};
    alGenSources(2, ids);
    if (alGetError() == AL_NO_ERROR) {
      source = ids[0];
      loopSource = ids[1];
      alSourcei(loopSource, AL_LOOPING, AL_TRUE);
      printError("loadSound: looping");
      // OpenAL's unit distance is one of our units (0.2 m): at its reference of 1 a
      // bird at the window would be 30 times quieter than at the insect's ear.
      for (ALuint id : ids) alSourcef(id, AL_REFERENCE_DISTANCE, referenceDistance);
      printError("loadSound: reference distance");
      // A level sets up its status sound's cap before it loads the jingles.
      if (maxGain >= 0.0f)
        for (ALuint id : ids) alSourcef(id, AL_MAX_GAIN, maxGain);
      printError("loadSound: max gain");
      sources.push_back(source);
      sources.push_back(loopSource);
      hasSources = true;
    }
  }

  for (size_t i = 0; i < loadedFiles.size(); i++) {
    if (loadedFiles[i] == file) {
      bufferIndices.push_back(static_cast<int32_t>(i));
      names.push_back(name);
      return static_cast<int>(i);
    }
  }

  ALuint buffer = 0;
  if (contextInitialised) {
    if (!alutInitialised) {
      if (!alutInitWithoutContext(nullptr, nullptr))
        std::cout << "couldn't initialize ALUT" << std::endl;
      alutInitialised = true;
    }
    // The bytes are checked before the decoder sees them: it trusts the sizes a
    // file states, so a broken or hostile file would make it read past its end.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string why =
        in ? WavCheck::problem(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())
           : "cannot be read";
    if (!why.empty()) {
      // Reported as the decoder reports a file it cannot open, and in error.txt.
      const ALenum err = in ? ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA : ALUT_ERROR_IO_ERROR;
      std::cout << "alut couldn't open file: " << file << "  Alut error: " << err << std::endl;
      Debug log;
      log.name = "Sound";
      log.text << "Sound: refused " << file << " (" << why << ")";
      log.ErrLog();
    } else {
      buffer = alutCreateBufferFromFileImage(bytes.data(), ALsizei(bytes.size()));
      ALenum err = alutGetError();
      if (err != ALUT_ERROR_NO_ERROR) {
        std::cout << "alut couldn't open file: " << file << "  Alut error: " << err << std::endl;
      } else {
        std::cout << "sound loaded: " << file << std::endl;
      }
    }
    printError("loadSound: buffer");
  }
  int index = static_cast<int>(soundBuffer.size());
  soundBuffer.push_back(buffer);
  loadedFiles.push_back(file);
  bufferIndices.push_back(index);
  names.push_back(name);
  return index;
}

void Sound::playSound(int index, bool loop) {
  if (index < 0 || index >= static_cast<int>(bufferIndices.size())) return;
  if (loop) std::cout << names[index] << index << std::endl;
  if (!hasSources) return;
  int shared = bufferIndices[index];
  ALuint buffer =
      (shared >= 0 && shared < static_cast<int>(soundBuffer.size())) ? soundBuffer[shared] : 0;
  ALuint id = loop ? loopSource : source;
  // A source refuses a new buffer while it plays; stopping it cuts the old sample off.
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  printError("playSound: buffer");
  alSourcePlay(id);
  printError("playSound: play");
}

int Sound::sourceState(uint32_t id) {
  state = AL_STOPPED;
  if (!hasSources) return state;
  alGetSourcei(id, AL_SOURCE_STATE, &state);
  printError("sourceState");
  return state;
}

void Sound::stopPlaying() {
  if (hasSources) alSourceStop(source);
}

bool Sound::isPlaying() { return sourceState(source) == AL_PLAYING; }

void Sound::stopLooping() {
  if (hasSources) alSourceStop(loopSource);
}

bool Sound::isLooping() { return sourceState(loopSource) == AL_PLAYING; }

void Sound::pauseLooping() {
  if (hasSources) alSourcePause(loopSource);
}

bool Sound::loopPaused() { return sourceState(loopSource) == AL_PAUSED; }

void Sound::endLoopPause() {
  if (!hasSources) return;
  alSourcei(loopSource, AL_LOOPING, AL_TRUE);
  alSourcePlay(loopSource);
  printError("endLoopPause");
}

void Sound::setPosition(D3Vector* position) {
  if (!hasSources) return;
  alSource3f(source, AL_POSITION, position->x, position->y, position->z);
  alSource3f(loopSource, AL_POSITION, position->x, position->y, position->z);
  printError("setPosition");
}

void Sound::setMaxGain(float gain) {
  maxGain = gain;
  if (!hasSources) return;
  alSourcef(source, AL_MAX_GAIN, gain);
  alSourcef(loopSource, AL_MAX_GAIN, gain);
  printError("setMaxGain");
}

void Sound::setThisPlaybackSpeed(float speed) {
  if (!hasSources) return;
  alSourcef(source, AL_PITCH, speed);
  alSourcef(loopSource, AL_PITCH, speed);
  printError("setThisPlaybackSpeed");
}
