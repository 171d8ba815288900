// The rating schedule and the game's external pages. The game may ask for a store rating at most four
// times: on the first occasion, then on the first occasions at least 2, 10 and 30 days after that
// first one (the thresholds count from the first prompt, not from the previous one), and never again
// once the player has rated. Days are counted between local dates at midnight, kept as text in the
// platform's one date-and-time form.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"

namespace Services {

class GameService {
 public:
  static constexpr const char* FirstDayShowRate = "fds";
  static constexpr const char* IsRateUsKey = "iru";
  static constexpr const char* TimesRate = "tru";

  GameService(std::string tos, std::string privacy, std::string rate,
              engine::PreferenceStore& store = engine::PreferenceStore::Main(),
              engine::Platform& platform = engine::Platform::Main());

  // Days from the first prompt per prompt number; entry 0 is not consulted.
  const std::vector<int> dayShowRate;
  engine::LocalTime firstTimeShowRate{};
  const std::string tosURL;
  const std::string privacyURL;
  const std::string rateURL;

  void Rate();
  void TOS();
  void Privacy();
  void SetRate();
  bool GetRate() const;
  // True when a rating prompt may be shown now; each true answer counts as one prompt.
  bool CanShowRate();

 private:
  engine::PreferenceStore& store;
  engine::Platform& platform;
};

}  // namespace Services
