/*
 * Turns JSON into animation clips and state machines, refusing bad data with a message that points
 * at the faulty value, and samples curves at play time. A whole file comes in through
 * LoadJsonFile, while a scene field comes in through the FieldCodec specialisations, which accept
 * either a path or the data written in place; both routes end in ReadAnimationClip or
 * ReadAnimatorController. Each reader reports through the LoadContext and returns false, and its
 * caller passes that false up at once. What the readers enforce, such as keys and events in time
 * order and a positive length for loops, is relied on by Sample and by the animator without a
 * further check.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene/assets.h"
#include "engine/scene/json_location.h"
#include "engine/scene/json_parse.h"

namespace engine {
namespace {

// Refuses misspelt fields, which would otherwise be skipped in silence. "comment" is accepted
// everywhere, so files can carry notes. `return ctx.Fail(...), false` is used throughout this
// code: the comma operator reports the error first and then yields false.
bool OnlyKeys(const FieldValue& v, std::initializer_list<const char*> keys, const char* what, LoadContext& ctx) {
  for (const std::string& k : v.Keys()) {
    bool known = k == "comment";
    for (const char* allowed : keys) known = known || k == allowed;
    if (!known) {
      std::string list;
      for (const char* allowed : keys) list += std::string(list.empty() ? "" : ", ") + allowed;
      return ctx.Fail(*v.Member(k), "unknown field '" + k + "' of " + what + " (expected " + list + ")"), false;
    }
  }
  return true;
}

struct PropertyName {
  const char* name;
  AnimProperty property;
};
// The spellings a file may use. A new property also needs a case in ReadValue, one in
// Animator::ApplyPose, and its name in the message of ReadCurve.
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position}, {"anchoredPosition", AnimProperty::AnchoredPosition},
    {"scale", AnimProperty::Scale},       {"rotation", AnimProperty::Rotation},
    {"color", AnimProperty::Color},       {"alpha", AnimProperty::Alpha},
    {"active", AnimProperty::Active},
};

// Reads one key's value for `property`; `components` is fixed by the first key (0: not yet).
bool ReadValue(const FieldValue& v, AnimProperty property, Keyframe& key, int& components, LoadContext& ctx) {
  int count = 1;
  switch (property) {
    case AnimProperty::Position:
    case AnimProperty::AnchoredPosition:
    case AnimProperty::Scale: {
      // An anchored position takes exactly two numbers, while position and scale take two or
      // three.
      int maxCount = property == AnimProperty::AnchoredPosition ? 2 : 3;
      // A single number scales x and y alike: 1.5 is stored as (1.5, 1.5) with a count of 2, so
      // the object's z scale is left alone. Such a key can share a curve with [1, 2] but not with
      // [1, 2, 1].
      if (property == AnimProperty::Scale && v.IsNumber()) {
        if (!detail::ReadFiniteFloat(v, key.value[0], ctx)) return false;
        key.value[1] = key.value[0];
        count = 2;
        break;
      }
      if (!detail::ReadFloats(v, key.value, 2, maxCount, ctx)) return false;
      count = static_cast<int>(v.Size());
      break;
    }
    case AnimProperty::Rotation:
    case AnimProperty::Alpha:
      if (!detail::ReadFiniteFloat(v, key.value[0], ctx)) return false;
      break;
    case AnimProperty::Color: {
      Color c;
      if (!FieldCodec<Color>::Read(v, c, ctx)) return false;
      // ApplyPose reads the four values back in this order.
      key.value[0] = c.r, key.value[1] = c.g, key.value[2] = c.b, key.value[3] = c.a;
      count = 4;
      break;
    }
    case AnimProperty::Active:
      if (!v.IsBool()) return ctx.Fail(v, "expected true or false"), false;
      // Stored as 1 or 0 so that all properties share the float keys; ApplyPose turns it back with
      // a threshold of 0.5.
      key.value[0] = v.AsBool() ? 1.0f : 0.0f;
      break;
  }
  // The first key decides for the whole curve. If it is [0, 0], a later [1, 1, 1] is refused,
  // because Sample blends the same number of values from both neighbouring keys.
  if (components == 0) components = count;
  if (count != components)
    return ctx.Fail(v, "every key of a curve has the same number of values (" + std::to_string(components) + ")"),
           false;
  return true;
}

// Fills a curve in a fixed order: the property must be known before the keys, since it decides how
// ReadValue understands each value. On failure the curve is left half filled, and the callers give
// up the whole clip.
bool ReadCurve(const FieldValue& v, AnimationCurve& curve, LoadContext& ctx) {
  if (!v.IsObject()) return ctx.Fail(v, "expected a curve {\"property\", \"keys\"}"), false;
  if (!OnlyKeys(v, {"path", "property", "interpolation", "keys"}, "a curve", ctx)) return false;
  if (auto path = v.Member("path")) {
    if (!path->IsString()) return ctx.Fail(*path, "expected a path below the animator's object (\"\" for itself)"), false;
    curve.path = path->AsString();
  }
  auto property = v.Member("property");
  if (!property) return ctx.Fail(v, "a curve needs a 'property'"), false;
  bool found = false;
  // A property that is not a text leaves `found` false and gets the same message as an unknown
  // name.
  if (property->IsString())
    for (const PropertyName& p : kProperties)
      if (property->AsString() == p.name) curve.property = p.property, found = true;
  if (!found)
    return ctx.Fail(*property, "expected one of 'position' 'anchoredPosition' 'scale' 'rotation' 'color' 'alpha' 'active'"),
           false;
  if (auto interp = v.Member("interpolation")) {
    // Anything but a text becomes the empty string, which matches no name and so ends in the error
    // below.
    std::string s = interp->IsString() ? interp->AsString() : "";
    if (s == "linear") curve.interpolation = Interpolation::Linear;
    else if (s == "step") curve.interpolation = Interpolation::Step;
    else if (s == "smooth") curve.interpolation = Interpolation::Smooth;
    else return ctx.Fail(*interp, "expected one of 'linear' 'step' 'smooth'"), false;
  }
  // Overrides whatever the file asked for. With keys false at 0 s and true at 1 s, a linear blend
  // would pass the 0.5 threshold and switch the object on half a second early.
  if (curve.property == AnimProperty::Active) curve.interpolation = Interpolation::Step;
  auto keys = v.Member("keys");
  if (!keys) return ctx.Fail(v, "a curve needs its 'keys'"), false;
  // An empty list is refused here because ReadAnimationClip takes the last key's time without
  // looking whether there is one.
  if (!keys->IsArray() || keys->Size() == 0)
    return ctx.Fail(*keys, "expected an array of keys {\"time\", \"value\"}"), false;
  // 0 tells ReadValue that no key has fixed the count yet.
  curve.components = 0;
  for (std::size_t i = 0; i < keys->Size(); ++i) {
    FieldValue k = keys->At(i);
    if (!k.IsObject()) return ctx.Fail(k, "expected a key {\"time\", \"value\"}"), false;
    if (!OnlyKeys(k, {"time", "value"}, "a key", ctx)) return false;
    auto time = k.Member("time");
    auto value = k.Member("value");
    if (!time || !value) return ctx.Fail(k, "a key needs a 'time' and a 'value'"), false;
    if (!time->IsNumber() || time->AsNumber() < 0) return ctx.Fail(*time, "expected a time in seconds, 0 or more"), false;
    Keyframe key;
    if (!detail::ReadFiniteFloat(*time, key.time, ctx)) return false;
    // Equal times are allowed and make a jump. With keys at 0, 1, 1 and 2 s, the curve runs
    // towards the first key at 1 s, and from exactly 1 s on it continues from the second.
    if (!curve.keys.empty() && key.time < curve.keys.back().time)
      return ctx.Fail(*time, "keys are listed in time order"), false;
    if (!ReadValue(*value, curve.property, key, curve.components, ctx)) return false;
    curve.keys.push_back(key);
  }
  return true;
}

// Decides at load time whether an event's argument can be handed to a method, so that a wrong one
// is an error in the file and not a surprise during play.
bool ArgFits(const MethodArg& arg, MethodInfo::Arg kind) {
  switch (kind) {
    // A method without a parameter refuses an argument; one given in the file is not ignored.
    case MethodInfo::Arg::None: return std::holds_alternative<std::monostate>(arg);
    // The methods take an int or a float: a value they cannot hold does not fit.
    case MethodInfo::Arg::Int: {
      // The bounds matter because the file's integer has 64 bits: 3000000000 is read without
      // trouble but is too large for a 32-bit int.
      const std::int64_t* i = std::get_if<std::int64_t>(&arg);
      return i && *i >= std::numeric_limits<int>::min() && *i <= std::numeric_limits<int>::max();
    }
    case MethodInfo::Arg::Float: {
      const double* d = std::get_if<double>(&arg);
      // An integer also fits a float method, so 3 may be written for 3.0. The reverse does not
      // hold: a double is refused for an int method.
      return (d && std::fabs(*d) <= std::numeric_limits<float>::max()) || std::holds_alternative<std::int64_t>(arg);
    }
    case MethodInfo::Arg::Text: return std::holds_alternative<std::string>(arg);
    case MethodInfo::Arg::Bool: return std::holds_alternative<bool>(arg);
  }
  return false;
}

// Reads one event and checks it against the type registry, so the component types must be
// registered before a clip that calls them is read.
bool ReadEvent(const FieldValue& v, AnimationEvent& e, LoadContext& ctx) {
  if (!v.IsObject()) return ctx.Fail(v, "expected an event {\"time\", \"method\"}"), false;
  if (!OnlyKeys(v, {"time", "method", "component", "arg"}, "an event", ctx)) return false;
  auto time = v.Member("time");
  auto method = v.Member("method");
  if (!time || !method) return ctx.Fail(v, "an event needs a 'time' and a 'method'"), false;
  if (!time->IsNumber() || time->AsNumber() < 0) return ctx.Fail(*time, "expected a time in seconds, 0 or more"), false;
  if (!method->IsString()) return ctx.Fail(*method, "expected a method name"), false;
  if (!detail::ReadFiniteFloat(*time, e.time, ctx)) return false;
  e.method = method->AsString();
  if (auto arg = v.Member("arg")) {
    if (arg->IsBool()) e.arg = arg->AsBool();
    else if (arg->IsInteger() && arg->GetKind() == FieldValue::Kind::Integer) e.arg = static_cast<std::int64_t>(arg->AsInteger());
    else if (arg->IsNumber()) e.arg = arg->AsNumber();
    else if (arg->IsString()) e.arg = arg->AsString();
    else return ctx.Fail(*arg, "expected an integer, a number, a text or true/false"), false;
  }
  // The receiver is found at play time on the animator's object; the method must exist and take the
  // argument as given, which is checked here against the named type or every type that registers it.
  if (auto component = v.Member("component")) {
    if (!component->IsString()) return ctx.Fail(*component, "expected a component type name"), false;
    e.component = component->AsString();
    const TypeInfo* info = TypeRegistry::Instance().Find(e.component);
    if (!info) return ctx.Fail(*component, "unknown component type '" + e.component + "'"), false;
    // With a component named, only that type counts, and the message can say whether the type, the
    // method or the argument is wrong.
    const MethodInfo* m = info->FindMethod(e.method);
    if (!m) return ctx.Fail(*method, e.component + " has no method '" + e.method + "'"), false;
    if (!ArgFits(e.arg, m->arg))
      return ctx.Fail(v, "the argument does not fit " + e.component + "." + e.method), false;
    return true;
  }
  // Two flags, to tell a method name nobody registers from one that exists but takes another kind
  // of argument. One type that fits is enough.
  bool any = false, fits = false;
  for (const std::string& name : TypeRegistry::Instance().Names()) {
    const MethodInfo* m = TypeRegistry::Instance().Find(name)->FindMethod(e.method);
    if (!m) continue;
    any = true;
    fits = fits || ArgFits(e.arg, m->arg);
  }
  if (!any) return ctx.Fail(*method, "no component type registers a method '" + e.method + "'"), false;
  if (!fits) return ctx.Fail(v, "the argument does not fit any method '" + e.method + "'"), false;
  return true;
}

// Errors inside an animation file name that file; objects cannot be referenced from it.
class FileContext final : public LoadContext {
 public:
  // `text` is held by reference to avoid copying the whole file, so the caller's string must
  // outlive this object. In LoadJsonFile both are locals and the string is declared first.
  FileContext(std::string file, const std::string& text) : file(std::move(file)), text(text) {}
  void Fail(const FieldValue& at, const std::string& reason) override {
    // The first error is kept, since it lies closest to the cause; later reports are dropped.
    if (!error.empty()) return;
    TextPosition pos = LocateJsonPointer(text, at.Pointer());
    error = file;
    // A line of 0 leaves the position out. With one, a message reads like "file:12:5: reason
    // [/curves/0]".
    if (pos.line > 0) error += ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
    error += ": " + reason;
    if (!at.Pointer().empty()) error += " [" + at.Pointer() + "]";
  }
  bool Failed() const override { return !error.empty(); }
  void DeferObject(const FieldValue& reference, std::function<void(SceneObject&)>) override {
    // Deferring is turned into an error because the data read here may be shared and belongs to no
    // particular scene.
    Fail(reference, "an animation file cannot refer to scene objects");
  }
  AssetStore& Assets() override { return AssetStore::Instance(); }
  SceneObject& CurrentObject() override {
    PUTAWAY_ASSERT(false, "animation files are read without a scene object");
    // The method must return a reference and there is no object to return, so it stops the program
    // here even if the assertion does nothing.
    std::abort();
  }
  Component* CurrentComponent() override { return nullptr; }
  const std::string& FileName() const override { return file; }
  std::string error;

 private:
  std::string file;
  const std::string& text;
};

// Reads and parses a whole file, then lets `read` fill a new T. Each failure returns null with
// `error` set, so a half-filled object never leaves this function.
template <class T>
std::shared_ptr<const T> LoadJsonFile(const std::string& fullPath, std::string& error,
                                      bool (*read)(const FieldValue&, T&, LoadContext&)) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open '" + fullPath + "'";
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  nlohmann::json doc;
  if (auto failure = ParseJsonText(text, doc)) {
    // The parser reports a byte offset, which is turned into a line and column for the message.
    TextPosition pos = PositionOfOffset(text, failure->offset);
    error = fullPath + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": not valid JSON (" +
            failure->reason + ")";
    return nullptr;
  }
  FileContext ctx(fullPath, text);
  auto out = std::make_shared<T>();
  // The empty text is the JSON pointer of the document's root; the pointers of values further down
  // are what FileContext looks up to find a position.
  if (!read(FieldValue(&doc, ""), *out, ctx)) {
    // The fallback covers a reader that returns false without having reported a reason.
    error = ctx.error.empty() ? fullPath + ": cannot be read" : ctx.error;
    return nullptr;
  }
  return out;
}

// Its constructor runs during static initialisation, so the loaders are known to the asset store
// without a call from elsewhere. They are registered for the const types, the same ones
// ReadInlineOrFile asks the store for.
struct AnimationAssetRegistrar {
  AnimationAssetRegistrar() {
    AssetStore::Instance().RegisterLoader<const AnimationClip>(
        [](const std::string& full, std::string& error) { return LoadAnimationClip(full, error); });
    AssetStore::Instance().RegisterLoader<const AnimatorController>(
        [](const std::string& full, std::string& error) { return LoadAnimatorController(full, error); });
  }
} gAnimationAssetRegistrar;

}  // namespace

// Writes `components` floats and leaves the rest of `out` alone; with no keys it writes nothing,
// so the caller sets the defaults beforehand. Before the first key and after the last the curve
// holds that key's value and does not run on.
void AnimationCurve::Sample(float time, float* out) const {
  if (keys.empty()) return;
  auto copy = [&](const Keyframe& k) {
    for (int i = 0; i < components; ++i) out[i] = k.value[i];
  };
  if (time <= keys.front().time) return copy(keys.front());
  if (time >= keys.back().time) return copy(keys.back());
  // Finds the first key later than `time`. The two returns above leave only times strictly between
  // the first and last key, so `next` is neither the beginning nor the end, and the key before it
  // exists.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  // Step holds the earlier key until the next one is reached. The comparison of times also keeps
  // the division below from a zero divisor.
  if (interpolation == Interpolation::Step || b.time <= a.time) return copy(a);
  float f = (time - a.time) / (b.time - a.time);
  // Eases in and out with zero slope at both keys. Between keys at 1 s and 3 s, time 1.5 gives f =
  // 0.25, which becomes 0.0625 * 2.5 = 0.15625: from 0 to 10 the value is then about 1.56 where
  // linear gives 2.5.
  if (interpolation == Interpolation::Smooth) f = f * f * (3 - 2 * f);
  for (int i = 0; i < components; ++i) out[i] = Lerp(a.value[i], b.value[i], f);
}

// Transitions and the animator keep the index found here, not the name, so the order of `states`
// must not change once a controller is in use.
int AnimatorController::FindState(const std::string& name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Fills a clip and works out its length. A clip with neither curves nor events is valid and has
// length 0 unless the file gives one.
bool ReadAnimationClip(const FieldValue& v, AnimationClip& clip, LoadContext& ctx) {
  if (!v.IsObject()) return ctx.Fail(v, "expected a clip {\"curves\", \"events\", \"length\", \"loop\"}"), false;
  if (!OnlyKeys(v, {"length", "loop", "curves", "events", "format"}, "a clip", ctx)) return false;
  // Collects the latest key or event time, which becomes the length when the file names none.
  float last = 0;
  if (auto curves = v.Member("curves")) {
    if (!curves->IsArray()) return ctx.Fail(*curves, "expected an array of curves"), false;
    clip.curves.resize(curves->Size());
    for (std::size_t i = 0; i < curves->Size(); ++i) {
      if (!ReadCurve(curves->At(i), clip.curves[i], ctx)) return false;
      last = std::max(last, clip.curves[i].keys.back().time);
    }
  }
  if (auto events = v.Member("events")) {
    if (!events->IsArray()) return ctx.Fail(*events, "expected an array of events"), false;
    clip.events.resize(events->Size());
    for (std::size_t i = 0; i < events->Size(); ++i) {
      if (!ReadEvent(events->At(i), clip.events[i], ctx)) return false;
      last = std::max(last, clip.events[i].time);
    }
    // FireEvents walks the list once per loop and expects time order, yet the file may list events
    // in any order. The stable sort keeps events of equal time in the order they were written.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  clip.length = last;
  // A given length replaces the computed one and may lie on either side of it. With the last key
  // at 1.5 s, a length of 2 holds the final pose for half a second, while a length of 1 cuts the
  // rest off.
  if (auto length = v.Member("length")) {
    if (!length->IsNumber() || length->AsNumber() < 0) return ctx.Fail(*length, "expected a length in seconds"), false;
    if (!detail::ReadFiniteFloat(*length, clip.length, ctx)) return false;
  }
  if (auto loop = v.Member("loop")) {
    if (!loop->IsBool()) return ctx.Fail(*loop, "expected true or false"), false;
    clip.loop = loop->AsBool();
  }
  // The animator divides by the length of a looping clip and takes the remainder by it, so 0 is
  // refused here.
  if (clip.loop && clip.length <= 0)
    return ctx.Fail(v, "a looping clip needs a length above 0"), false;
  return true;
}

// States are read first, because transitions and the entry name them and are stored as indexes
// into the finished list.
bool ReadAnimatorController(const FieldValue& v, AnimatorController& out, LoadContext& ctx) {
  if (!v.IsObject()) return ctx.Fail(v, "expected a state machine {\"states\", \"transitions\", \"entry\"}"), false;
  if (!OnlyKeys(v, {"states", "transitions", "entry", "format"}, "a state machine", ctx)) return false;
  auto states = v.Member("states");
  if (!states) return ctx.Fail(v, "a state machine needs its 'states'"), false;
  if (!states->IsArray() || states->Size() == 0) return ctx.Fail(*states, "expected an array of states"), false;
  for (std::size_t i = 0; i < states->Size(); ++i) {
    FieldValue s = states->At(i);
    if (!s.IsObject()) return ctx.Fail(s, "expected a state {\"name\", \"clip\"}"), false;
    if (!OnlyKeys(s, {"name", "clip", "speed"}, "a state", ctx)) return false;
    AnimatorState state;
    auto name = s.Member("name");
    if (!name || !name->IsString() || name->AsString().empty())
      return ctx.Fail(name ? *name : s, "a state needs a 'name'"), false;
    state.name = name->AsString();
    // Names must be unique since FindState returns the first match; a second state of the same
    // name could never be reached.
    if (out.FindState(state.name) >= 0) return ctx.Fail(*name, "the state '" + state.name + "' is named twice"), false;
    // The clip may be a path or written in place. A state without one is allowed, and the animator
    // treats it as already ended.
    if (auto clip = s.Member("clip"))
      if (!FieldCodec<std::shared_ptr<const AnimationClip>>::Read(*clip, state.clip, ctx)) return false;
    if (auto speed = s.Member("speed")) {
      if (!speed->IsNumber() || speed->AsNumber() < 0) return ctx.Fail(*speed, "expected a speed, 0 or more"), false;
      if (!detail::ReadFiniteFloat(*speed, state.speed, ctx)) return false;
    }
    out.states.push_back(std::move(state));
  }
  // Turns a state name into its index. "*" becomes -1, which stands for any state, and is accepted
  // only for 'from'; as a target or an entry it is looked up like an ordinary name.
  auto stateIndex = [&](const FieldValue& at, bool allowAny, int& index) {
    if (!at.IsString()) return ctx.Fail(at, "expected a state name"), false;
    if (allowAny && at.AsString() == "*") return index = -1, true;
    index = out.FindState(at.AsString());
    if (index < 0) return ctx.Fail(at, "no state '" + at.AsString() + "'"), false;
    return true;
  };
  if (auto transitions = v.Member("transitions")) {
    if (!transitions->IsArray()) return ctx.Fail(*transitions, "expected an array of transitions"), false;
    for (std::size_t i = 0; i < transitions->Size(); ++i) {
      FieldValue t = transitions->At(i);
      if (!t.IsObject()) return ctx.Fail(t, "expected a transition {\"from\", \"to\", \"trigger\"}"), false;
      if (!OnlyKeys(t, {"from", "to", "trigger"}, "a transition", ctx)) return false;
      auto from = t.Member("from");
      auto to = t.Member("to");
      if (!from || !to) return ctx.Fail(t, "a transition needs 'from' (a state or \"*\") and 'to'"), false;
      AnimatorTransition tr;
      if (!stateIndex(*from, true, tr.from) || !stateIndex(*to, false, tr.to)) return false;
      if (auto trigger = t.Member("trigger")) {
        if (!trigger->IsString() || trigger->AsString().empty()) return ctx.Fail(*trigger, "expected a trigger name"), false;
        tr.trigger = trigger->AsString();
      } else if (tr.from < 0) {
        // Without a trigger a transition waits for the end of the clip of its own `from` state.
        // One from any state matches no current state in that test, so it would never be taken.
        return ctx.Fail(t, "a transition from any state needs a 'trigger'"), false;
      }
      // The file's order is kept, and it is the priority: the animator takes the first transition
      // that matches.
      out.transitions.push_back(std::move(tr));
    }
  }
  if (auto entry = v.Member("entry"))
    if (!stateIndex(*entry, false, out.entry)) return false;
  return true;
}

std::shared_ptr<const AnimationClip> LoadAnimationClip(const std::string& fullPath, std::string& error) {
  return LoadJsonFile<AnimationClip>(fullPath, error, &ReadAnimationClip);
}

std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& fullPath, std::string& error) {
  return LoadJsonFile<AnimatorController>(fullPath, error, &ReadAnimatorController);
}

namespace {
// Null clears the field and counts as success, a text is loaded through the asset store, and
// anything else is read in place as a new object belonging to this field.
template <class T>
bool ReadInlineOrFile(const FieldValue& v, std::shared_ptr<const T>& out, LoadContext& ctx,
                      bool (*read)(const FieldValue&, T&, LoadContext&)) {
  // Cleared first, so that after a failure the field is empty and does not keep its former asset.
  out.reset();
  if (v.IsNull()) return true;
  if (v.IsString()) {
    std::string error;
    out = ctx.Assets().Load<const T>(v.AsString(), error);
    // The message already names the place inside the animation file; reporting it at `v` adds the
    // place that refers to that file.
    if (!out) return ctx.Fail(v, error), false;
    return true;
  }
  auto made = std::make_shared<T>();
  if (!read(v, *made, ctx)) return false;
  out = std::move(made);
  return true;
}
}  // namespace

// Also serves the 'clip' of a state inside a controller. The context is passed through, so a
// mistake in a clip written in place is reported in the file that contains it.
bool FieldCodec<std::shared_ptr<const AnimationClip>>::Read(const FieldValue& v,
                                                            std::shared_ptr<const AnimationClip>& out,
                                                            LoadContext& ctx) {
  return ReadInlineOrFile<AnimationClip>(v, out, ctx, &ReadAnimationClip);
}

bool FieldCodec<std::shared_ptr<const AnimatorController>>::Read(const FieldValue& v,
                                                                 std::shared_ptr<const AnimatorController>& out,
                                                                 LoadContext& ctx) {
  return ReadInlineOrFile<AnimatorController>(v, out, ctx, &ReadAnimatorController);
}

}  // namespace engine
