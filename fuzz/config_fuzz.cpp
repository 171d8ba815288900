// The stand-ins' JSON readers over any bytes: the build settings, the ad behaviour file, the remote
// configuration cache (read at every start) and the remote server file (read by a fetch). Each either
// reads or refuses with one line naming the file; nothing throws, and a damaged cache or server file
// only makes the fetch fail.
#include <chrono>
#include <cstdlib>

#include "engine/core/log.h"
#include "fuzz/fuzz_target.h"
#include "outside/config/ads_config.h"
#include "outside/config/build_settings.h"
#include "outside/config/config_reader.h"
#include "outside/main_thread.h"
#include "outside/network.h"
#include "outside/remote/local_remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::LogCapture quiet;
  quiet.Clear();
  static const std::string file = fuzz::ScratchFile("config.json");
  static const std::string cache = fuzz::ScratchFile("remote_config.json");
  const std::string bytes = fuzz::Bytes(data, size);
  fuzz::WriteScratch(file, bytes);

  auto refusalNamesTheFile = [&](const std::string& error) {
    if (error.rfind(file, 0) != 0 || error.find('\n') != std::string::npos) std::abort();
  };
  std::string error;
  outside::BuildSettings build;
  if (!outside::LoadBuildSettings(file, build, error)) refusalNamesTheFile(error);
  outside::AdsConfig ads;
  error.clear();
  if (!outside::LoadAdsConfig(file, ads, error)) refusalNamesTheFile(error);
  outside::ConfigReader reader;
  if (!reader.Parse(file, bytes)) refusalNamesTheFile(reader.Error());

  // The same bytes as the cache a previous run left, and as the server's answer to a fetch.
  fuzz::WriteScratch(cache, bytes);
  outside::MainThreadQueue queue;
  outside::Network network;
  const auto now = outside::UtcTimePoint{} + std::chrono::hours(24 * 365 * 56);
  outside::LocalRemoteConfig remote(queue, network, file, cache, [now] { return now; }, 0.0);
  bool answered = false;
  remote.Fetch(std::chrono::hours(12), [&](const outside::TaskResult&) { answered = true; });
  for (int i = 0; i < 4 && !answered; ++i) queue.Pump(0.1);
  if (!answered) std::abort();
  remote.Activate({});
  queue.Pump(0.1);
  (void)remote.GetValue("limited_time_ads").AsInt64();
  (void)remote.GetValue("show_app_open_ad").AsBool();
  return 0;
}
