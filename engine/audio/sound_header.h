// A sound file's header read without decoding it: clips are decoded only when first played, so a
// file that is cut short or is not a sound the mixer reads is caught here, at load, where the scene
// names it, without the cost of decoding every clip a scene lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Empty when `bytes` start like a WAV (RIFF/WAVE with a complete "fmt " of a format the mixer reads,
// then a "data" chunk) or an OGG Vorbis file (an "OggS" page carrying the Vorbis identification
// header); otherwise why not.
std::string SoundHeaderProblem(const std::vector<std::uint8_t>& bytes);

}  // namespace engine
