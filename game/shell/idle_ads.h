// The idle rule of the main menu and the level select: while a rewarded video is known to be
// available, three minutes without a touch ask the ad scheduler for an interstitial, on every frame
// until the next touch (the scheduler's own spacing decides whether one shows).
#pragma once

namespace engine {
class World;
}

namespace Services {
class AdsService;
}

namespace Shell {

inline constexpr float IdleSecondsBeforeAd = 180.0f;

// One frame of the rule on a screen's `countTimeADS` and `isAds`.
void StepIdleRule(engine::World& world, Services::AdsService* adsService, float& countTimeADS, bool isAds);

}  // namespace Shell
