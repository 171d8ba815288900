// Shared set-up for the physics tests: a world without gravity, boxes and circles made in code, and a
// component that writes every overlap and contact report it gets to one log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "support/process_temp.h"

using engine::BodyConstraints;
using engine::BodyType2D;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::PhysicsWorld;
using engine::Rigidbody2D;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Lines read "A begin B": object A was told that its overlap with B began ("contact-begin" for
// contacts). A hook may also run a test's own code after logging.
class ReportLog : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void(const char* what, Collider2D& other)> then;

  void OnOverlapBegin(Collider2D& o) override { Note("begin", o); }
  void OnOverlapStay(Collider2D& o) override { Note("stay", o); }
  void OnOverlapEnd(Collider2D& o) override { Note("end", o); }
  void OnContactBegin(Collider2D& o) override { Note("contact-begin", o); }
  void OnContactStay(Collider2D& o) override { Note("contact-stay", o); }
  void OnContactEnd(Collider2D& o) override { Note("contact-end", o); }

 private:
  void Note(const char* what, Collider2D& other) {
    if (log) log->push_back(Object().Name() + " " + what + " " + other.Object().Name());
    if (then) then(what, other);
  }
};

enum class Body { None, Dynamic, Kinematic, Static };

class PhysicsTest : public testing::Test {
 protected:
  std::vector<std::string> log;  // outlives the world: its teardown still reports ends
  engine::World world;
  PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();

  PhysicsTest() { physics.SetGravity({0, 0}); }

  // One frame of exactly one fixed step.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.Frame(world.GetTime().fixedDeltaTime);
  }

  SceneObject& Object(const std::string& name, Vec2 at, Body body = Body::None) {
    SceneObject& o = world.CreateObject(name);
    o.transform.SetPosition(at);
    if (body != Body::None) {
      auto& rb = o.AddComponent<Rigidbody2D>();
      rb.SetBodyType(body == Body::Dynamic ? BodyType2D::Dynamic
                     : body == Body::Kinematic ? BodyType2D::Kinematic
                                               : BodyType2D::Static);
    }
    o.AddComponent<ReportLog>().log = &log;
    return o;
  }
  BoxCollider2D& Box(const std::string& name, Vec2 at, Vec2 size, bool trigger, Body body = Body::None) {
    auto& box = Object(name, at, body).AddComponent<BoxCollider2D>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
  }
  CircleCollider2D& Circle(const std::string& name, Vec2 at, float radius, bool trigger, Body body = Body::None) {
    auto& circle = Object(name, at, body).AddComponent<CircleCollider2D>();
    circle.SetRadius(radius);
    circle.SetIsTrigger(trigger);
    return circle;
  }

  int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
  // Builds a scene from JSON text into the world; returns the loader's error.
  std::string LoadScene(const std::string& json) {
    std::string path = test_support::ProcessTempDir() + "physics_scene.json";
    std::ofstream(path, std::ios::binary) << json;
    engine::SceneLoader loader(PUTAWAY_DEFAULT_ASSETS);
    engine::StagedScene staged;
    std::string error = loader.BuildFile(world, path, staged);
    if (error.empty()) world.Commit(std::move(staged));
    return error;
  }
};
