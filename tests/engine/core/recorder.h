// A component that writes every hook it receives to a shared journal, for lifecycle and order tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/scene/type_registry.h"

struct Journal {
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Add(const std::string& line) { Lines().push_back(line); }
  static void Clear() { Lines().clear(); }
  static int IndexOf(const std::string& line) {
    auto& l = Lines();
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i] == line) return static_cast<int>(i);
    return -1;
  }
  // Both lines were written, `first` before `then`; a hook that never ran fails here instead of
  // counting as index -1, which is "before" everything.
  static testing::AssertionResult Before(const std::string& first, const std::string& then) {
    int a = IndexOf(first), b = IndexOf(then);
    if (a < 0) return testing::AssertionFailure() << "'" << first << "' never happened";
    if (b < 0) return testing::AssertionFailure() << "'" << then << "' never happened";
    if (a >= b) return testing::AssertionFailure() << "'" << first << "' (line " << a << ") came after '" << then << "' (line " << b << ")";
    return testing::AssertionSuccess();
  }
  static int Count(const std::string& line) {
    int n = 0;
    for (auto& l : Lines()) n += l == line;
    return n;
  }
};

class Recorder : public engine::Component {
 public:
  std::string label;
  void Note(const char* hook) { Journal::Add(hook + (":" + (label.empty() ? Object().Name() : label))); }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnDestroy() override { Note("destroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
  static void Reflect(engine::TypeBuilder<Recorder>& t) { t.Field("label", &Recorder::label); }
};
