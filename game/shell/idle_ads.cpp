/*
 * Advances a screen's idle count by one frame and asks for an interstitial past the limit.
 */
#include "game/shell/idle_ads.h"

#include "engine/core/world.h"
#include "game/ads/ads_service.h"

namespace Shell {

void StepIdleRule(engine::World& world, Services::AdsService* adsService, float& countTimeADS, bool isAds) {
  const engine::Time& time = world.GetTime();
  // Paused time neither counts nor resets: a touch at time scale 0 leaves the count as it was.
  if (time.timeScale == 0) return;
  if (!isAds) return;
  countTimeADS += time.deltaTime;
  if (countTimeADS > IdleSecondsBeforeAd && adsService) adsService->ShowLimitInterstitialAd();
  if (world.Input().State().pressed) countTimeADS = 0;
}

}  // namespace Shell
