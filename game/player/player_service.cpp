#include "game/player/player_service.h"

#include "engine/core/log.h"

namespace Services {

float PlayerService::GetMusicVolume() const { return store.GetFloat(MusicVolumeKey, 1.0f); }

void PlayerService::SetMusicVolume(float volume) {
  store.SetFloat(MusicVolumeKey, volume);
  OnMusicVolumeChange(volume);
}

float PlayerService::GetSoundVolume() const { return store.GetFloat(SoundVolumeKey, 1.0f); }

void PlayerService::SetSoundVolume(float volume) {
  store.SetFloat(SoundVolumeKey, volume);
  OnSoundVolumeChange(volume);
}

bool PlayerService::GetVibrate() const { return store.GetInt(VibrateKey, 1) != 0; }

void PlayerService::SetVibrate(bool isVibrate) {
  OnVibrateChange(isVibrate);
  store.SetInt(VibrateKey, isVibrate ? 1 : 0);
}

std::vector<int> PlayerService::FreshDataLevel() {
  std::vector<int> list(LevelListLength, -1);
  list[0] = 0;  // the first level starts open
  return list;
}

std::vector<int> PlayerService::FreshReplayLevel() { return std::vector<int>(LevelListLength, 0); }

std::vector<int> PlayerService::GetDataLevel() const {
  return ReadProgressList(DataLevelKey, FreshDataLevel(), true);
}

void PlayerService::SaveDataLevel(const std::vector<int>& listLevel) { SaveList(DataLevelKey, listLevel); }

std::vector<int> PlayerService::GetReplayLevel() const {
  return ReadProgressList(ReplayLevelKey, FreshReplayLevel(), false);
}

void PlayerService::SetReplayLevel(const std::vector<int>& listLevel) { SaveList(ReplayLevelKey, listLevel); }

void PlayerService::SetScore(int score) { store.SetInt(scoreKey, score); }
int PlayerService::GetScore() const { return store.GetInt(scoreKey, 0); }
void PlayerService::SetLevel(int level) { store.SetInt(levelKey, level); }
int PlayerService::GetLevel() const { return store.GetInt(levelKey, 0); }

engine::FlushResult PlayerService::Save() { return store.Flush(); }

// Every piece that reads as an integer keeps its value; an unreadable one takes the value a fresh
// install has there, except that in the progress list a level after a won level is open, since
// winning it opened it. The list is made at least as long as a fresh one, as its readers index it by
// level number. The stored text is left as it is: the next save of the list writes the mended one.
std::vector<int> PlayerService::ReadProgressList(const char* key, std::vector<int> fresh, bool unlockAfterWin) const {
  ListRead<int> read = GetList(key, fresh);
  if (read.Ok()) return std::move(read.list);
  // The pieces are views into the stored text, which must outlive them.
  const std::string stored = store.GetString(key);
  auto pieces = list_codec::Split(stored);
  std::vector<int> list;
  int unreadable = 0;
  for (std::size_t i = 0; i < pieces.size() || i < fresh.size(); ++i) {
    std::optional<int> value;
    if (i < pieces.size()) value = ListElement<int>::FromText(pieces[i]);
    if (value) {
      list.push_back(*value);
      continue;
    }
    if (i < pieces.size()) ++unreadable;
    int replacement = i < fresh.size() ? fresh[i] : fresh.back();
    if (unlockAfterWin && i > 0 && list[i - 1] > 0 && replacement < 0) replacement = 0;
    list.push_back(replacement);
  }
  engine::Log::Error(std::string(read.error->what()) + "; " + std::to_string(unreadable) +
                     " unreadable entries take their fresh value, the other " +
                     std::to_string(pieces.size() - static_cast<std::size_t>(unreadable)) + " are kept");
  return list;
}

}  // namespace Services
