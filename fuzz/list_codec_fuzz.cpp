// The list codec and the progress readers over any stored text: parsing either gives the list or
// a ListFormatError naming a real piece, a parsed list joins back to text that parses to the same
// list, and the progress readers never fail, always give at least a full list, and keep every entry
// that reads as a number.
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "fuzz/fuzz_target.h"
#include "game/player/list_codec.h"
#include "game/player/player_service.h"

using namespace Services;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogCapture quiet;  // the repair logs a line per damaged list
  quiet.Clear();
  const std::string text = fuzz::Bytes(data, size);

  ListRead<int> ints = list_codec::Parse<int>("k", text);
  if (ints.Ok()) {
    std::optional<std::string> joined = list_codec::Join(ints.list);
    if (!joined || list_codec::Parse<int>("k", *joined).list != ints.list) std::abort();
  } else if (ints.error->index >= list_codec::Split(text).size() || !ints.list.empty()) {
    std::abort();
  }
  ListRead<double> doubles = list_codec::Parse<double>("k", text);
  if (doubles.Ok() && !list_codec::Join(doubles.list)) std::abort();
  ListRead<std::string> texts = list_codec::Parse<std::string>("k", text);
  if (!texts.Ok()) std::abort();  // every text is a list of texts
  // Pieces never hold the separator, so their join is never refused and gives the text back.
  std::optional<std::string> textsJoined = list_codec::Join(texts.list);
  if (!textsJoined || *textsJoined != text) std::abort();

  engine::PreferenceStore store;  // memory only
  store.SetString(PlayerService::DataLevelKey, text);
  store.SetString(PlayerService::ReplayLevelKey, text);
  PlayerService player(store);
  std::vector<int> level = player.GetDataLevel();
  std::vector<int> replay = player.GetReplayLevel();
  if (ints.Ok()) {
    // A list that reads whole comes back as stored, whatever its length.
    if (level != ints.list || replay != ints.list) std::abort();
    return 0;
  }
  // A damaged one is repaired to at least a full list, keeping every entry that reads.
  if (level.size() < static_cast<std::size_t>(PlayerService::LevelListLength) || replay.size() != level.size())
    std::abort();
  auto pieces = list_codec::Split(text);
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (auto value = ListElement<int>::FromText(pieces[i]))
      if (level[i] != *value || replay[i] != *value) std::abort();
  return 0;
}
