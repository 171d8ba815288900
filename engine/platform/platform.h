// Device and application services the game asks the platform for: the device identifier, opening
// an external address, vibration, the screen's shape (size, safe area, cutouts), internet
// reachability and the target frame rate. On desktop the screen is the window, the safe area is the
// whole window and there are no cutouts; the command line can set a safe area and cutouts to try
// phone shapes.
//
// Screen rectangles are in pixels with the origin at the bottom left of the screen and y up, the
// convention phone platforms report safe areas and cutouts in (the game's safe-area arithmetic
// relies on it).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/platform/open_address.h"

namespace engine {

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

// "X,Y,W,H" (numbers, optional blanks around them; width and height not negative), as the command
// line gives a safe area or a cutout. Nullopt with `error` set otherwise.
std::optional<PixelRect> ParsePixelRect(std::string_view text, std::string& error);

// SDL's per-user preference directory for the game (created when missing); empty when SDL cannot
// give one, in which case stores made with it keep their values for the run only.
std::filesystem::path DefaultDataDirectory();

class Platform {
 public:
  // Without a data directory the device id holds for the run only.
  Platform();
  explicit Platform(std::filesystem::path dataDirectory);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  const std::filesystem::path& DataDirectory() const { return dataDirectory; }

  // The same text for this install in every run (made on first use).
  const std::string& DeviceUniqueIdentifier();

  // Checks the address and hands it to the opener; false when refused or when the opener failed.
  bool OpenAddress(std::string_view address);
  void SetAddressOpener(AddressOpener opener);

  // The platform's default short vibration: a rumble on every open game controller that has one.
  // Every call is counted and logged, so it can be seen without such a device.
  void Vibrate();
  int VibrationCount() const { return vibrationCount; }

  // The render layer reports the window's (or headless target's) size in pixels.
  void SetScreenSize(int width, int height);
  // Raised when the screen's size or safe area changes (a resized window, a turned phone), so what
  // was fitted to the screen once can fit itself again.
  Event<> screenChanged;
  int ScreenWidth() const { return screenWidth; }
  int ScreenHeight() const { return screenHeight; }
  // The whole screen unless a safe area was set.
  PixelRect SafeArea() const;
  void SetSafeArea(std::optional<PixelRect> area);
  const std::vector<PixelRect>& Cutouts() const { return cutouts; }
  void SetCutouts(std::vector<PixelRect> list) { cutouts = std::move(list); }
  void AddCutout(PixelRect cutout) { cutouts.push_back(cutout); }

  bool IsInternetReachable() const { return internetReachable; }
  void SetInternetReachable(bool reachable) { internetReachable = reachable; }

  // Frames per second the window's frame limiter aims at; 0 or less leaves frames unlimited (vsync
  // only). Headless runs ignore it: they step a fixed time.
  int TargetFrameRate() const { return targetFrameRate; }
  void SetTargetFrameRate(int fps) { targetFrameRate = fps; }

  // The run's platform for the game's services. When none is installed: a default one with no data
  // directory whose opener only logs.
  static Platform& Main();
  static void SetMain(Platform* platform);

 private:
  void Rumble();

  std::filesystem::path dataDirectory;
  std::optional<std::string> deviceId;
  AddressOpener opener;
  int vibrationCount = 0;
  std::vector<void*> controllers;  // SDL_GameController*, opened for rumble and kept open
  int screenWidth = 1280;
  int screenHeight = 720;
  std::optional<PixelRect> safeArea;
  std::vector<PixelRect> cutouts;
  bool internetReachable = true;
  int targetFrameRate = 60;
};

}  // namespace engine
