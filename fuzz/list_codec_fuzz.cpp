// The list codec and the progress readers over any stored text: parsing either succeeds or throws
// ListFormatError, a parsed list joins back to text that parses to the same list, and the progress
// readers never fail, always give at least a full list, and keep every entry that reads as a number.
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

  try {
    std::vector<int> list = list_codec::Parse<int>("k", text);
    if (list_codec::Parse<int>("k", list_codec::Join(list)) != list) std::abort();
  } catch (const ListFormatError& e) {
    if (e.index >= list_codec::Split(text).size()) std::abort();
  }
  try {
    std::vector<double> list = list_codec::Parse<double>("k", text);
    (void)list_codec::Join(list);
  } catch (const ListFormatError&) {
  }
  try {
    std::vector<std::string> list = list_codec::Parse<std::string>("k", text);
    if (list_codec::Join(list) != text) std::abort();
  } catch (const std::exception&) {
    std::abort();  // every text is a list of texts
  }

  engine::PreferenceStore store;  // memory only
  store.SetString(PlayerService::DataLevelKey, text);
  store.SetString(PlayerService::ReplayLevelKey, text);
  PlayerService player(store);
  std::vector<int> level = player.GetDataLevel();
  std::vector<int> replay = player.GetReplayLevel();
  bool whole = true;
  std::vector<int> parsed;
  try {
    parsed = list_codec::Parse<int>("k", text);
  } catch (const ListFormatError&) {
    whole = false;
  }
  if (whole) {
    // A list that reads whole comes back as stored, whatever its length.
    if (level != parsed || replay != parsed) std::abort();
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
