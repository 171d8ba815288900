/*
 * Loads WAV and OGG clips and decodes them on demand for the open audio device. Load() reads the
 * file and passes its bytes to FromBytes(), which rejects unsuitable data before a clip exists.
 * Chunk() decodes those bytes and caches the result for one device generation, and Length()
 * measures that decoded sound.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_device.h"
#include "engine/audio/sound_header.h"
#include "engine/core/log.h"
#include "engine/scene/assets.h"

namespace engine {
namespace {

// Each tag is compared after a size check, so empty or truncated data is refused without reading
// past its end.
bool LooksLikeSound(const std::vector<std::uint8_t>& bytes) {
  auto at = [&](size_t offset, const char* tag) {
    return bytes.size() >= offset + 4 && std::memcmp(bytes.data() + offset, tag, 4) == 0;
  };
  return (at(0, "RIFF") && at(8, "WAVE")) || at(0, "OggS");
}

// Constructing the global object during static initialisation registers the loader with the asset
// store.
struct ClipLoaderRegistrar {
  ClipLoaderRegistrar() {
    AssetStore::Instance().RegisterLoader<const AudioClip>(
        [](const std::string& full, std::string& error) { return AudioClip::Load(full, error); });
  }
} gClipLoaderRegistrar;

}  // namespace

AudioClip::~AudioClip() { Release(); }

void AudioClip::Release() const {
  // Freeing also halts any channel still playing this chunk.
  if (chunk) Mix_FreeChunk(chunk);
  chunk = nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& fullPath, std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open sound '" + fullPath + "'";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return FromBytes(fullPath, std::move(bytes), error);
}

std::shared_ptr<const AudioClip> AudioClip::FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                                      std::string& error) {
  if (!LooksLikeSound(bytes)) {
    error = "sound '" + name + "' is not a WAV or OGG file";
    return nullptr;
  }
  // A broken file is reported now, where the scene names it; decoding waits for the first play, so
  // a scene's creation does not pay for every clip it lists (nor a device-less run for any).
  std::string problem = SoundHeaderProblem(bytes);
  if (!problem.empty()) {
    error = "cannot decode sound '" + name + "': " + problem;
    return nullptr;
  }
  // The constructor is private, which rules out make_shared.
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->path = std::move(name);
  clip->bytes = std::move(bytes);
  return clip;
}

// The cache is keyed by device generation, which is 1 after the first open while a new clip holds
// 0, so the first call decodes. A failed decode is cached as null too, so it is logged once per
// generation rather than on each play.
Mix_Chunk* AudioClip::Chunk() const {
  if (!AudioDevice::IsOpen()) return nullptr;
  if (chunkGeneration == AudioDevice::Generation()) return chunk;
  Release();
  chunkGeneration = AudioDevice::Generation();
  // SDL reads straight from the clip's bytes without copying them, and the 1 passed to the loader
  // makes it close the stream, even on failure.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) Log::Warning("audio: cannot decode '" + path + "': " + Mix_GetError());
  return chunk;
}

// May trigger the decode. Decoded bytes are divided by bytes per frame and then by rate: at 44100
// Hz in 16-bit stereo a frame is 4 bytes, so 176400 bytes last one second.
double AudioClip::Length() const {
  Mix_Chunk* decoded = Chunk();
  if (!decoded) return 0;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
  double bytesPerFrame = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
  return decoded->alen / bytesPerFrame / frequency;
}

}  // namespace engine
