// Animation tests: the shared test world and probes that record what animation events call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/type_registry.h"
#include "support/test_world.h"

namespace animtest {

// Records what animation events call (registered as "AnimProbe"), with the frame of each call.
class Probe : public engine::Component {
 public:
  std::vector<std::string> calls;
  std::vector<std::uint64_t> frames;
  void Note(const std::string& s) {
    calls.push_back(s);
    frames.push_back(GetWorld().GetTime().frameCount);
  }
  void Ping() { Note("ping"); }
  void Say(const std::string& s) { Note(s); }
  void Count(int n) { Note("count " + std::to_string(n)); }
  static void Reflect(engine::TypeBuilder<Probe>& t);
};

// Another type with a method of the same name, to tell receivers apart.
class OtherProbe : public engine::Component {
 public:
  int pings = 0;
  void Ping() { ++pings; }
  static void Reflect(engine::TypeBuilder<OtherProbe>& t);
};

// The shared test world; animation tests step it with Frames(n, dt).
struct AnimWorld : test_support::TestWorld {};

}  // namespace animtest
