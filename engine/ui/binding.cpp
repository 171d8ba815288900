/*
 * Turns binding entries of a scene field into component method calls. BindingReader::Read passes
 * each entry to ReadOne, which checks its keys, finds the component type and method in the
 * TypeRegistry, settles the argument and then defers the target lookup through the LoadContext.
 * Until that lookup has run, a binding read from a scene has a method but no target, and Invoke
 * does nothing with it. Binding::To fills the same three parts at once from a live component.
 */
#include "engine/ui/binding.h"

#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"

namespace engine {
namespace {

const char* KindText(MethodInfo::Arg kind) {
  switch (kind) {
    case MethodInfo::Arg::None: return "nothing";
    case MethodInfo::Arg::Int: return "an integer";
    case MethodInfo::Arg::Float: return "a number";
    case MethodInfo::Arg::Text: return "a text";
    case MethodInfo::Arg::Bool: return "true or false";
  }
  return "?";
}

// Checks and converts in one step. On failure `out` keeps its old value and no error is raised
// here, so the caller reports it with the method's name.
bool ReadArg(const FieldValue& v, MethodInfo::Arg kind, MethodArg& out) {
  switch (kind) {
    // The methods take an int or a float: a value they cannot hold is refused here, not cut at the call.
    case MethodInfo::Arg::Int:
      // The range test matters for whole numbers too: 3000000000 is an integer but exceeds the int
      // maximum 2147483647, so it is refused.
      if (!v.IsInteger() || v.AsNumber() < std::numeric_limits<int>::min() ||
          v.AsNumber() > std::numeric_limits<int>::max())
        return false;
      // Integers travel as std::int64_t, the form ToMethodArg gives an event's integer, so a
      // method gets the same alternative from either source.
      out = static_cast<std::int64_t>(v.AsInteger());
      return true;
    case MethodInfo::Arg::Float:
      // The comparison is written negated so that NaN is refused as well: every ordered comparison
      // with NaN is false. Infinity and 1e39 fail because they exceed the float maximum.
      if (!v.IsNumber() || !(std::fabs(v.AsNumber()) <= std::numeric_limits<float>::max())) return false;
      out = v.AsNumber();
      return true;
    case MethodInfo::Arg::Text:
      if (!v.IsString()) return false;
      out = v.AsString();
      return true;
    case MethodInfo::Arg::Bool:
      if (!v.IsBool()) return false;
      out = v.AsBool();
      return true;
    case MethodInfo::Arg::None:
      return false;
  }
  return false;
}

std::string MethodList(const TypeInfo& info) {
  if (info.methods.empty()) return "it registers none";
  std::string s = "it registers";
  for (std::size_t i = 0; i < info.methods.size(); ++i) s += (i ? ", " : " ") + info.methods[i].name;
  return s;
}

}  // namespace

Binding Binding::To(Component& component, std::string_view method, MethodArg arg) {
  // typeid of the reference gives the object's dynamic type, so an Image passed as Component& is
  // looked up as Image.
  const TypeInfo* info = TypeRegistry::Instance().Find(typeid(component));
  PUTAWAY_ASSERT(info, "bindings call registered component types only; register the type first");
  const MethodInfo* m = info->FindMethod(method);
  PUTAWAY_ASSERT(m, "the component's type does not register this method; add it with TypeBuilder::Method");
  Binding b;
  b.target = Ref<Component>(&component);
  b.method = *m;
  b.arg = std::move(arg);
  return b;
}

void Binding::Invoke(const MethodArg& eventArg) const {
  Component* c = target.Get();
  if (!c || !method.call) return;
  // A method without an argument can be bound to an event that passes a value; the value is
  // dropped here.
  if (method.arg == MethodInfo::Arg::None) {
    method.call(*c, {});
    return;
  }
  // std::monostate marks a binding that fixed no argument. A fixed one wins: with "arg": 2 the
  // method gets 2 whatever the event passes.
  method.call(*c, std::holds_alternative<std::monostate>(arg) ? eventArg : arg);
}

bool detail::BindingReader::Read(const FieldValue& v, std::vector<Binding>& out, MethodInfo::Arg eventArg,
                                 LoadContext& ctx) {
  out.clear();
  if (v.IsNull()) return true;
  if (v.IsObject()) {
    // A lone object is read as a list of one. The element must exist before ReadOne runs, because
    // ReadOne keeps its address.
    out.resize(1);
    return ReadOne(v, out[0], eventArg, ctx);
  }
  if (!v.IsArray()) return ctx.Fail(v, "expected a list of bindings {\"target\", \"component\", \"method\"}"), false;
  // Sized first: the deferred target lookups keep pointers to the elements.
  out.resize(v.Size());
  for (std::size_t i = 0; i < v.Size(); ++i)
    if (!ReadOne(v.At(i), out[i], eventArg, ctx)) return false;
  return true;
}

bool detail::BindingReader::ReadOne(const FieldValue& v, Binding& out, MethodInfo::Arg eventArg, LoadContext& ctx) {
  if (!v.IsObject()) return ctx.Fail(v, "expected a binding {\"target\", \"component\", \"method\"}"), false;
  // Unknown keys are errors, so a misspelt "metod" is reported at its own value. "comment" is
  // accepted and otherwise ignored.
  for (const std::string& key : v.Keys())
    if (key != "target" && key != "component" && key != "method" && key != "arg" && key != "comment")
      return ctx.Fail(*v.Member(key), "unknown field '" + key + "' of a binding (expected target, component, method, arg)"),
             false;
  auto target = v.Member("target");
  auto component = v.Member("component");
  auto method = v.Member("method");
  if (!target) return ctx.Fail(v, "a binding needs a 'target' object"), false;
  if (!component) return ctx.Fail(v, "a binding needs a 'component' type"), false;
  if (!method) return ctx.Fail(v, "a binding needs a 'method'"), false;
  if (!target->IsString()) return ctx.Fail(*target, "expected an object path or \"#id\""), false;
  if (!component->IsString()) return ctx.Fail(*component, "expected a component type name"), false;
  if (!method->IsString()) return ctx.Fail(*method, "expected a method name"), false;

  std::string typeName = component->AsString();
  const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
  if (!info) return ctx.Fail(*component, "unknown component type '" + typeName + "'"), false;
  const MethodInfo* m = info->FindMethod(method->AsString());
  if (!m)
    return ctx.Fail(*method, typeName + " has no method '" + method->AsString() + "' (" + MethodList(*info) + ")"),
           false;
  out.method = *m;

  // A fixed argument must suit the method's kind. Without one, the event's kind must equal it
  // exactly: an integer event does not feed a method that takes a float.
  if (auto arg = v.Member("arg")) {
    if (m->arg == MethodInfo::Arg::None)
      return ctx.Fail(*arg, typeName + "." + m->name + " takes no argument"), false;
    if (!ReadArg(*arg, m->arg, out.arg))
      return ctx.Fail(*arg, typeName + "." + m->name + " takes " + KindText(m->arg)), false;
  } else if (m->arg != MethodInfo::Arg::None && m->arg != eventArg) {
    // For a method taking an integer on an event passing a bool, the text ends "takes an integer;
    // this event passes true or false (give an "arg" to fix the value)".
    std::string reason = typeName + "." + m->name + " takes " + KindText(m->arg) + "; ";
    reason += eventArg == MethodInfo::Arg::None ? std::string("give it an \"arg\"")
                                                : std::string("this event passes ") + KindText(eventArg) +
                                                      " (give an \"arg\" to fix the value)";
    return ctx.Fail(*method, reason), false;
  }

  // The callback may run after this function has returned, so it captures copies of the locals it
  // needs. `slot` and `ctx` are not copied: the list must not be resized, nor the context
  // destroyed, before the callback has run.
  Binding* slot = &out;
  FieldValue where = *target;
  std::type_index type = info->type;
  ctx.DeferObject(*target, [slot, where, type, typeName, &ctx](SceneObject& object) {
    for (const auto& owned : object.Components()) {
      Component& c = *owned;
      // The match is on the exact type, so a component of a derived type does not count. With
      // several of the same type, the first that is not destroyed is taken.
      if (!c.IsDestroyed() && std::type_index(typeid(c)) == type) {
        slot->target = Ref<Component>(&c);
        return;
      }
    }
    ctx.Fail(where, "'" + object.Path() + "' has no " + typeName + " component");
  });
  return true;
}

}  // namespace engine
