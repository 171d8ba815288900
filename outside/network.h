// Whether the stand-ins can reach "the internet". It starts from the command line (--offline) and may
// change during a run, as a phone's connection does; the services that need the network read it when
// a request would go out, and the ad mediation stand-in can watch it (network-state tracking).
#pragma once

#include "engine/core/event.h"

namespace outside {

class Network {
 public:
  explicit Network(bool reachable = true) : reachable(reachable) {}
  bool IsReachable() const { return reachable; }
  void SetReachable(bool on) {
    if (on == reachable) return;
    reachable = on;
    changed.Invoke(on);
  }
  engine::Event<bool> changed;

 private:
  bool reachable;
};

}  // namespace outside
