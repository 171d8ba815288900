/*
 * Turns the state of a running world into one JSON text for tools and tests. DumpWorld walks the
 * world's objects and builds an entry for each, taking component details from StateOf, which names
 * sprites through SpriteName. Transform values pass through Round on the way. WriteSceneJson then
 * turns the finished document into the returned text.
 */
#include "engine/scene/scene_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/assets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"
#include "engine/scene/json_writer.h"
#include "engine/scene/type_registry.h"

namespace engine {
namespace {
// Widens to double before scaling, so the result prints as a short decimal: 0.1f is about
// 0.10000000149, which scales to 10000.000149, rounds to 10000 and comes back as 0.1. An input of
// -0.000001 rounds to -0, which compares equal to 0 and is replaced by plain 0.0.
double Round(float v) {
  double r = std::round(static_cast<double>(v) * 1e5) / 1e5;
  return r == 0 ? 0.0 : r;  // no "-0"
}
nlohmann::json Vec(Vec3 v) { return nlohmann::json::array({Round(v.x), Round(v.y), Round(v.z)}); }

// A sprite as a scene file names it: its path inside the assets directory; null for none.
nlohmann::json SpriteName(const SpritePtr& sprite) {
  if (!sprite) return nullptr;
  const std::string& path = sprite->Path();
  std::string root = AssetStore::Instance().Root();
  // The slash makes the prefix match end at a directory: root "assets" turns "assets/ui/a.png"
  // into "ui/a.png" but leaves "assets2/b.png" whole.
  if (!root.empty() && root.back() != '/') root += '/';
  if (!root.empty() && path.rfind(root, 0) == 0) return path.substr(root.size());
  return path;
}

// What a test or a tool reads off the screen: the first component of each kind on the object.
nlohmann::json StateOf(const SceneObject& o) {
  nlohmann::json state = nlohmann::json::object();
  if (auto* label = o.GetComponent<Label>()) state["text"] = label->PlainText();
  // Both branches write "interactable", so the toggle takes precedence when an object has a toggle
  // and a button.
  if (auto* toggle = o.GetComponent<Toggle>()) {
    state["interactable"] = toggle->IsInteractable();
    state["isOn"] = toggle->IsOn();
  } else if (auto* button = o.GetComponent<Button>()) {
    state["interactable"] = button->IsInteractable();
  }
  if (auto* image = o.GetComponent<Image>()) state["image"] = SpriteName(image->sprite);
  if (auto* renderer = o.GetComponent<SpriteRenderer>()) state["sprite"] = SpriteName(renderer->sprite);
  if (auto* animator = o.GetComponent<Animator>()) state["animatorState"] = animator->CurrentState();
  return state;
}
}  // namespace

std::string DumpWorld(const World& world) {
  nlohmann::json objects = nlohmann::json::array();
  world.ForEachObject([&](SceneObject& o) {
    nlohmann::json e;
    e["id"] = o.Id();
    e["path"] = o.Path();
    e["name"] = o.Name();
    // Both arms must be json values for the conditional to compile; the default-constructed one is
    // null and marks a top-level object.
    e["parent"] = o.transform.Parent() ? nlohmann::json(o.transform.Parent()->Object().Path()) : nlohmann::json();
    e["parentId"] = o.transform.Parent() ? nlohmann::json(o.transform.Parent()->Object().Id()) : nlohmann::json();
    e["active"] = o.ActiveSelf();
    e["activeInHierarchy"] = o.ActiveInHierarchy();
    e["tag"] = o.Tag();
    e["layer"] = o.Layer();
    e["persistent"] = o.IsPersistent();
    e["position"] = Vec(o.transform.Position());
    e["localPosition"] = Vec(o.transform.LocalPosition());
    e["rotation"] = Round(o.transform.Rotation());
    e["localScale"] = Vec(o.transform.LocalScale());
    if (auto* r = o.GetComponent<SpriteRenderer>()) e["sortingOrder"] = r->sortingOrder.Value();
    nlohmann::json types = nlohmann::json::array();
    for (auto& c : o.Components()) types.push_back(TypeRegistry::Instance().NameOf(*c));
    e["components"] = types;
    // An object with none of the components StateOf looks for gets no "state" key at all.
    if (nlohmann::json state = StateOf(o); !state.empty()) e["state"] = state;
    objects.push_back(e);
  });
  nlohmann::json doc;
  doc["scene"] = world.ActiveSceneName();
  doc["frame"] = world.GetTime().frameCount;
  // Time keeps six decimals, one more than Round gives the transform values.
  doc["time"] = std::round(world.GetTime().time * 1e6) / 1e6;
  doc["objects"] = objects;
  return WriteSceneJson(doc);
}

}  // namespace engine
