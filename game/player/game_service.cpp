/*
 * Opens the external pages through the platform and decides when a rating prompt may appear.
 * CanShowRate keeps a prompt count and the first prompt's date in the preference store, so the
 * schedule carries on across runs, and the flag SetRate stores makes it answer false.
 */
#include "game/player/game_service.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/platform/date_text.h"

namespace Services {

GameService::GameService(std::string tos, std::string privacy, std::string rate, engine::PreferenceStore& store,
                         engine::Platform& platform)
    : dayShowRate{0, 2, 10, 30},
      tosURL(std::move(tos)),
      privacyURL(std::move(privacy)),
      rateURL(std::move(rate)),
      store(store),
      platform(platform) {}

void GameService::Rate() { platform.OpenAddress(rateURL); }
void GameService::TOS() { platform.OpenAddress(tosURL); }
void GameService::Privacy() { platform.OpenAddress(privacyURL); }

void GameService::SetRate() { store.SetInt(IsRateUsKey, 1); }
bool GameService::GetRate() const { return store.GetInt(IsRateUsKey, 0) != 0; }

bool GameService::CanShowRate() {
  if (GetRate()) return false;
  const int times = store.GetInt(TimesRate, 0);
  // The count indexes the four entries of dayShowRate, so anything outside 0 to 3 must stop here;
  // the fourth prompt leaves it at 4.
  if (times < 0 || times > 3) return false;

  const engine::LocalTime today = engine::LocalDate(engine::Clock::LocalNow());
  if (times == 0) {
    firstTimeShowRate = today;
    store.SetString(FirstDayShowRate, engine::FormatDateTime(today));
    store.SetInt(TimesRate, 1);
    return true;
  }

  // With no stored date this stays today, which gives 0 days and no prompt.
  engine::LocalTime first = today;
  if (store.HasKey(FirstDayShowRate)) {
    const std::string text = store.GetString(FirstDayShowRate);
    if (auto parsed = engine::ParseDateTime(text)) {
      first = *parsed;
    } else {
      // A damaged date must not end the win panel that asked. Counting from today asks for no
      // prompt now, and the stored text is kept as it is.
      engine::Log::Error("preference 'fds': '" + text.substr(0, 40) +
                         "' is not a date; the rating prompt counts its days from today");
    }
  }
  const double days = std::chrono::duration<double, std::ratio<86400>>(today - first).count();
  // With a count of 2, day 9 is refused and the count stays; day 10 passes and the count becomes
  // 3.
  if (days < dayShowRate[static_cast<std::size_t>(times)]) return false;
  store.SetInt(TimesRate, times + 1);
  return true;
}

}  // namespace Services
