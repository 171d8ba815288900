#include "engine/audio/sound_header.h"

#include <cstring>

namespace engine {
namespace {

std::uint32_t Le(const std::vector<std::uint8_t>& b, size_t at, int count) {
  std::uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

bool TagAt(const std::vector<std::uint8_t>& b, size_t at, const char* tag, size_t length = 4) {
  return b.size() >= at + length && std::memcmp(b.data() + at, tag, length) == 0;
}

std::string WavProblem(const std::vector<std::uint8_t>& b) {
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::uint32_t size = Le(b, at + 4, 4);
    size_t body = at + 8;
    if (TagAt(b, at, "fmt ")) {
      if (size < 16 || body + size > b.size()) return "its format chunk is cut short";
      std::uint32_t tag = Le(b, body, 2), channels = Le(b, body + 2, 2), rate = Le(b, body + 4, 4);
      // PCM, MS ADPCM, IEEE float, A-law, mu-law, IMA ADPCM, extensible: what the mixer's reader takes.
      bool known = tag == 1 || tag == 2 || tag == 3 || tag == 6 || tag == 7 || tag == 0x11 || tag == 0xFFFE;
      if (!known) return "its sample format (" + std::to_string(tag) + ") is not one that can be played";
      if (channels == 0 || rate == 0) return "its format chunk has no channels or no sample rate";
      haveFormat = true;
    } else if (TagAt(b, at, "data")) {
      // A data chunk longer than the file is played as far as it goes, as the decoder does.
      return haveFormat ? "" : "its data comes before its format chunk";
    }
    std::uint64_t next = static_cast<std::uint64_t>(body) + size + (size & 1);
    if (next > b.size()) break;
    at = static_cast<size_t>(next);
  }
  return haveFormat ? "it has no data chunk" : "it has no format chunk";
}

std::string OggProblem(const std::vector<std::uint8_t>& b) {
  // The first page: 27 bytes of header, a segment table, then the identification packet.
  if (b.size() < 28) return "its first page is cut short";
  size_t packet = 27 + static_cast<size_t>(b[26]);
  if (!TagAt(b, packet, "\x01vorbis", 7)) return "it is not an OGG Vorbis file";
  if (b.size() < packet + 30) return "its identification header is cut short";
  std::uint32_t channels = b[packet + 11], rate = Le(b, packet + 12, 4);
  if (channels == 0 || rate == 0) return "its identification header has no channels or no sample rate";
  return "";
}

}  // namespace

std::string SoundHeaderProblem(const std::vector<std::uint8_t>& bytes) {
  if (TagAt(bytes, 0, "RIFF") && TagAt(bytes, 8, "WAVE")) return WavProblem(bytes);
  if (TagAt(bytes, 0, "OggS")) return OggProblem(bytes);
  return "it is not a WAV or OGG file";
}

}  // namespace engine
