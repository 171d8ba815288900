// Values shared by the two ad SDK stand-ins and their users: errors, impression data, banner shapes.
#pragma once

#include <optional>
#include <string>

namespace outside {

enum class AdErrorCode {
  NoFill = 1,            // no network had an ad
  NotInitialised,        // the SDK (or the format) was not initialised
  NoInternet,
  NotReady,              // show asked with nothing loaded
  AlreadyShowing,        // another full-screen ad is on screen
  InBackground,          // the application is not in the foreground
  InvalidRequest,        // a malformed ad unit, a used or destroyed ad
};

struct AdError {
  AdErrorCode code = AdErrorCode::NoFill;
  std::string message;
};

// The data of one ad impression, as the mediation SDK reports it.
struct ImpressionData {
  std::string adNetwork;
  std::string adUnit;        // "interstitial", "rewarded", "banner"
  std::string instanceName;
  std::string placement;
  std::string country;
  std::string encryptedCpm;  // opaque text for the attribution service
  std::optional<double> revenue;  // USD; absent when the network does not report it
};

enum class AdFormat { Banner, Interstitial, RewardedVideo };
enum class BannerSize { Standard, Large, MediumRectangle };  // 320x50, 320x90, 300x250 (dp)
enum class BannerPosition { Top, Bottom };

}  // namespace outside
