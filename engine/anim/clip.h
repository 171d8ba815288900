// Keyframe clips and the state machines that play them (docs/scene-format.md, "Animation").
//
// A clip animates properties of the animator's object or of objects below it (by path): local position,
// anchored position (screen-space rectangles), local scale, rotation, colour, alpha and the active flag.
// Values between keys are linear by default ("step" holds each key, "smooth" eases in and out); the
// active flag always holds. Events at clip times call methods that the components of the animator's
// object registered (TypeBuilder::Method).
//
// Clips and controllers are written inline in the Animator's fields or kept as files under
// assets/anim/ and named by path; both forms are read by the same code and checked at load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/field_codec.h"
#include "engine/scene/type_registry.h"

namespace engine {

enum class AnimProperty { Position, AnchoredPosition, Scale, Rotation, Color, Alpha, Active };
enum class Interpolation { Linear, Step, Smooth };

struct Keyframe {
  float time = 0;
  float value[4] = {0, 0, 0, 0};
};

struct AnimationCurve {
  std::string path;  // "" is the animator's own object; "Panel/Star" a descendant
  AnimProperty property = AnimProperty::Position;
  int components = 1;  // values per key: 2 or 3 for positions and scales, 4 for colours, 1 otherwise
  Interpolation interpolation = Interpolation::Linear;
  std::vector<Keyframe> keys;  // ascending times

  // The value at `time` (clamped to the first and last keys) into out[0..components).
  void Sample(float time, float* out) const;
};

struct AnimationEvent {
  float time = 0;
  std::string component;  // empty: every component of the object that registered `method`
  std::string method;
  MethodArg arg;
};

struct AnimationClip {
  float length = 0;  // seconds; by default the last key or event
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // ascending times
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be empty: the state holds the pose
  float speed = 1;
};

struct AnimatorTransition {
  int from = -1;        // -1: from any state (never into the state it is already in)
  int to = 0;
  std::string trigger;  // empty: taken when the `from` state's clip has played to its end
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int entry = 0;
  int FindState(const std::string& name) const;
};

bool ReadAnimationClip(const FieldValue& v, AnimationClip& out, LoadContext& ctx);
bool ReadAnimatorController(const FieldValue& v, AnimatorController& out, LoadContext& ctx);

// Clips and controllers from files under assets/ (JSON: one clip object, or one controller object).
std::shared_ptr<const AnimationClip> LoadAnimationClip(const std::string& fullPath, std::string& error);
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& fullPath, std::string& error);

// Fields of these types: an inline object, or the path of a file under assets/.
template <>
struct FieldCodec<std::shared_ptr<const AnimationClip>> {
  static bool Read(const FieldValue& v, std::shared_ptr<const AnimationClip>& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>> {
  static bool Read(const FieldValue& v, std::shared_ptr<const AnimatorController>& out, LoadContext& ctx);
};

}  // namespace engine
