// Audio clips: WAV or OGG files under assets/sounds/, referenced from scene files by path
// ("sounds/correct.wav") through the asset store. A clip keeps its file's bytes and decodes them to
// the mixer's format when first played (again after the device was reopened), so clips can be
// loaded before the device is open, or when there is none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Reads a clip file; null with `error` set when it cannot be read or its header is not that of a
  // WAV or OGG file the mixer plays (engine/audio/sound_header.h). Decoding waits for the first play.
  static std::shared_ptr<const AudioClip> Load(const std::string& fullPath, std::string& error);
  // A clip from bytes in memory (a WAV or OGG file's contents); `name` is used in messages.
  static std::shared_ptr<const AudioClip> FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                                    std::string& error);

  const std::string& Path() const { return path; }
  // Length in seconds at normal speed; 0 while the clip cannot be decoded (no device).
  double Length() const;

  // The decoded sound for the open device; null without a device or when decoding fails.
  Mix_Chunk* Chunk() const;

 private:
  AudioClip() = default;
  void Release() const;

  std::string path;
  std::vector<std::uint8_t> bytes;
  mutable Mix_Chunk* chunk = nullptr;
  mutable std::uint64_t chunkGeneration = 0;
  mutable bool decodeFailed = false;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
