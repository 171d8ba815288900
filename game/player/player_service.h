// The player's progress and settings, kept in the preference store and nowhere else: every read
// goes to the store and every write goes straight to it, so there is no copy in memory to fall out
// of step. Writes reach the disk when the store flushes (shortly after a change, on pause and at
// exit), or at once through Save().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "game/player/list_codec.h"

namespace Services {

class PlayerService {
 public:
  static constexpr const char* Break = "~";
  static constexpr const char* MusicVolumeKey = "mvl";
  static constexpr const char* SoundVolumeKey = "svl";
  static constexpr const char* VibrateKey = "vbr";
  static constexpr const char* levelKey = "lvl";
  static constexpr const char* scoreKey = "scr";
  // The two per-level lists.
  static constexpr const char* DataLevelKey = "level";
  static constexpr const char* ReplayLevelKey = "replay";
  static constexpr int LevelListLength = 301;

  engine::Callback<float> OnMusicVolumeChange;
  engine::Callback<float> OnSoundVolumeChange;
  engine::Callback<bool> OnVibrateChange;

  explicit PlayerService(engine::PreferenceStore& store = engine::PreferenceStore::Main()) : store(store) {}

  float GetMusicVolume() const;
  void SetMusicVolume(float volume);
  float GetSoundVolume() const;
  void SetSoundVolume(float volume);
  bool GetVibrate() const;
  void SetVibrate(bool isVibrate);

  // Entry i belongs to the level named i+1: -1 locked, 0 open, 1 to 3 the best star count. A stored
  // list that cannot be read whole is not fatal here: see ReadProgressList.
  std::vector<int> GetDataLevel() const;
  void SaveDataLevel(const std::vector<int>& listLevel);
  // Entry i counts the starts of the level named i+1.
  std::vector<int> GetReplayLevel() const;
  void SetReplayLevel(const std::vector<int>& listLevel);

  void SetScore(int score);
  int GetScore() const;
  void SetLevel(int level);
  int GetLevel() const;

  // Writes the store to disk now; the result says whether it could.
  engine::FlushResult Save();

  // --- the list codec ---
  // What a save did: stored, or refused with the reason (then nothing was stored). Integer lists
  // are never refused.
  struct ListSaved {
    std::string error;  // empty when stored
    bool Ok() const { return error.empty(); }
  };
  // Null counts as the empty list, which is stored as the empty text. A text element holding "~"
  // is refused with "Invalid input. Input contain '~'.", written to the log as well, and the stored
  // value stays as it was.
  template <class T>
  ListSaved SaveList(std::string_view key, const std::vector<T>* value) {
    static const std::vector<T> none;
    std::optional<std::string> text = list_codec::Join(value ? *value : none);
    if (!text) {
      engine::Log::Error("preference '" + std::string(key) + "' not saved: " + list_codec::kSeparatorInElement);
      return {list_codec::kSeparatorInElement};
    }
    store.SetString(key, *text);
    return {};
  }
  template <class T>
  ListSaved SaveList(std::string_view key, const std::vector<T>& value) {
    return SaveList(key, &value);
  }
  // `defaultValue` when the key is absent; the empty list when the stored text is empty; otherwise
  // every piece converted, or the error naming the first piece that is not an element. Nothing is
  // logged here: the caller knows what a damaged list means to it.
  template <class T>
  ListRead<T> GetList(std::string_view key, std::vector<T> defaultValue) const {
    if (!store.HasKey(key)) return {std::move(defaultValue), std::nullopt};
    return list_codec::Parse<T>(std::string(key), store.GetString(key));
  }

  static std::vector<int> FreshDataLevel();
  static std::vector<int> FreshReplayLevel();

 private:
  // A damaged progress list must neither stop the game nor cost the player what can still be read.
  std::vector<int> ReadProgressList(const char* key, std::vector<int> fresh, bool unlockAfterWin) const;

  engine::PreferenceStore& store;
};

}  // namespace Services
