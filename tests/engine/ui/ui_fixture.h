// Interface tests: the shared test world and a probe that records what bindings call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/type_registry.h"
#include "support/test_world.h"

namespace uitest {

// Records the calls that bindings make (registered as "UiProbe").
class Probe : public engine::Component {
 public:
  std::vector<std::string> calls;
  void Hit(const std::string& who) { calls.push_back(who); }
  void Count(int n) { calls.push_back("count " + std::to_string(n)); }
  void Flag(bool on) { calls.push_back(on ? "on" : "off"); }
  void Ping() { calls.push_back("ping"); }
  static void Reflect(engine::TypeBuilder<Probe>& t);
};

// The shared test world; interface tests set the screen they need with Screen(w, h).
struct UiWorld : test_support::TestWorld {};

}  // namespace uitest
