/*
 * Carries out the device services behind Platform and keeps their state. One instance can be
 * installed for the whole run; until then Main hands out a static one that only logs addresses. An
 * address has to pass the refusal check before the opener sees it, and the device identifier is
 * fetched on first request and then kept. Changes of screen size or safe area are stored first and
 * announced through screenChanged afterwards, so listeners read the new values.
 */
#include "engine/platform/platform.h"

#include <SDL.h>

#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/device_id.h"

namespace engine {
namespace {

// Not owned: the installer keeps the platform alive, and its destructor clears this pointer if it
// is still the installed one.
Platform* installedPlatform = nullptr;

// The rumble of the default short vibration.
constexpr Uint16 kRumbleStrength = 0xC000;
constexpr Uint32 kRumbleMilliseconds = 250;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<PixelRect> ParsePixelRect(std::string_view text, std::string& error) {
  float parts[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    size_t comma = text.find(',', start);
    // The first three numbers must be followed by a comma and the fourth must not, so both "1,2,3"
    // and "1,2,3,4,5" are refused here.
    if ((i < 3) != (comma != std::string_view::npos)) {
      error = "expected four numbers X,Y,W,H";
      return std::nullopt;
    }
    std::string_view piece = Trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    auto [end, code] = std::from_chars(piece.data(), piece.data() + piece.size(), parts[i]);
    // The number has to use up the whole piece, so "12px" fails. from_chars also reads "inf" and
    // "nan", which isfinite keeps out.
    if (piece.empty() || code != std::errc() || end != piece.data() + piece.size() || !std::isfinite(parts[i])) {
      error = "'" + std::string(piece) + "' is not a number (expected X,Y,W,H)";
      return std::nullopt;
    }
    // After the fourth number `comma` is npos and this wraps to 0, but `start` is not read again.
    start = comma + 1;
  }
  if (parts[2] < 0 || parts[3] < 0) {
    error = "width and height must not be negative";
    return std::nullopt;
  }
  return PixelRect{parts[0], parts[1], parts[2], parts[3]};
}

std::filesystem::path DefaultDataDirectory() {
  char* path = SDL_GetPrefPath("putaway", "putaway");
  if (!path) {
    Log::Warning(std::string("no per-user preference path (") + SDL_GetError() + ")");
    return {};
  }
  std::filesystem::path result(path);
  // SDL allocated the text, so SDL has to free it, after the copy above is made.
  SDL_free(path);
  return result;
}

Platform::Platform() : opener(SdlOpenAddress) {}

Platform::Platform(std::filesystem::path dataDirectory_)
    : dataDirectory(std::move(dataDirectory_)), opener(SdlOpenAddress) {}

Platform::~Platform() {
  if (installedPlatform == this) installedPlatform = nullptr;
  for (void* controller : controllers) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
}

Platform& Platform::Main() {
  static Platform fallback;
  // A static initialiser runs once, so the fallback has its log-only opener before anyone gets it,
  // and an opener set on it later is not overwritten by the next call.
  static const bool fallbackReady = (fallback.SetAddressOpener(LogOnlyOpenAddress), true);
  (void)fallbackReady;
  return installedPlatform ? *installedPlatform : fallback;
}

void Platform::SetMain(Platform* platform) { installedPlatform = platform; }

const std::string& Platform::DeviceUniqueIdentifier() {
  // Set once and not changed again, so the returned reference holds as long as this object does.
  if (!deviceId) {
    if (dataDirectory.empty()) {
      Log::Warning("device id: no data directory; the identifier holds for this run only");
      deviceId = MakeRandomDeviceId();
    } else {
      deviceId = LoadOrCreateDeviceId(dataDirectory);
    }
  }
  return *deviceId;
}

void Platform::SetAddressOpener(AddressOpener newOpener) { opener = std::move(newOpener); }

bool Platform::OpenAddress(std::string_view address) {
  if (std::optional<std::string> refusal = ExternalAddressRefusal(address)) {
    Log::Warning("open address: refused: " + *refusal);
    return false;
  }
  // SetAddressOpener can be given an empty function, and calling one would throw.
  if (!opener) return false;
  return opener(std::string(address));
}

void Platform::Vibrate() {
  ++vibrationCount;
  Log::Info("vibrate (" + std::to_string(vibrationCount) + ")");
  Rumble();
}

void Platform::Rumble() {
  // Only when the application set up game controllers; the platform does not start SDL subsystems.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  // Unplugged controllers are closed and dropped first. erase returns the next entry, so the
  // iterator moves on only when nothing was erased.
  for (auto it = controllers.begin(); it != controllers.end();) {
    auto* controller = static_cast<SDL_GameController*>(*it);
    if (SDL_GameControllerGetAttached(controller)) {
      ++it;
      continue;
    }
    SDL_GameControllerClose(controller);
    it = controllers.erase(it);
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // One the input layer (or an earlier call) already opened is found by instance id, so its
    // reference count is not raised again.
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    // Only a controller opened here is recorded, so the destructor does not close one that other
    // code opened.
    if (!controller && (controller = SDL_GameControllerOpen(i))) controllers.push_back(controller);
    if (controller && SDL_GameControllerHasRumble(controller))
      SDL_GameControllerRumble(controller, kRumbleStrength, kRumbleStrength, kRumbleMilliseconds);
  }
}

void Platform::SetScreenSize(int width, int height) {
  if (width == screenWidth && height == screenHeight) return;
  screenWidth = width;
  screenHeight = height;
  screenChanged.Invoke();
}

PixelRect Platform::SafeArea() const {
  if (safeArea) return *safeArea;
  return {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
}

void Platform::SetSafeArea(std::optional<PixelRect> area) {
  if (area == safeArea) return;
  safeArea = area;
  screenChanged.Invoke();
}

}  // namespace engine
