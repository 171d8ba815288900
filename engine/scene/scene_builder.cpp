/*
 * Builds staged objects and components from a parsed scene document, going into templates as it
 * meets them. BuildFileRoots starts the descent and must finish before ResolveReferences, since
 * references may name objects further down the file. The current scope, object path and field are
 * shared state that the methods update as they go, so that an error or a deferred reference is
 * tied to the right file and place. Open template instances sit on a stack, where each new
 * component looks for fields they override. The first error is kept, and the methods then return
 * false or null up to the caller.
 */
#include "engine/scene/scene_builder.h"

#include <algorithm>

#include "engine/scene/assets.h"
#include "engine/scene/json_location.h"
#include "engine/scene/scene_loader.h"

namespace engine {

using nlohmann::json;

namespace {

// "a/b/c" -> {"a", "b", "c"}; "" -> {""}.
std::vector<std::string> SplitPath(const std::string& path) {
  // The loop also runs when `start` equals the size, which gives "" its single empty part and "a/"
  // the parts "a" and "".
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The path of `object` below `root` ("" for the root itself); false when it is not below it.
bool PathBelow(const SceneObject& object, const SceneObject& root, std::string& path) {
  // Climbs from the object to the root and puts each name in front: for C under B under the root A
  // the path becomes "B/C". When the climb ends without meeting the root, `path` holds names that
  // mean nothing to the caller.
  path.clear();
  for (const SceneObject* o = &object; o; o = o->transform.Parent() ? &o->transform.Parent()->Object() : nullptr) {
    if (o == &root) return true;
    path = path.empty() ? o->Name() : o->Name() + "/" + path;
  }
  return false;
}

// A path or pointer of a deeply nested place keeps its first and last steps, so the message stays one
// readable line.
std::string Shortened(const std::string& path) {
  // A long path of 12 steps becomes its first 4, "...(4 more steps)..." and its last 4. With 9
  // steps or fewer the cut would hide one step at most, so the path is left whole. A JSON pointer
  // starts with '/', so its first step is empty and counts as one.
  constexpr std::size_t kKeep = 4;
  std::vector<std::string> parts = SplitPath(path);
  if (path.size() <= 160 || parts.size() <= 2 * kKeep + 1) return path;
  std::string s;
  for (std::size_t i = 0; i < kKeep; ++i) s += (i ? "/" : "") + parts[i];
  s += "/...(" + std::to_string(parts.size() - 2 * kKeep) + " more steps).../";
  for (std::size_t i = parts.size() - kKeep; i < parts.size(); ++i) s += parts[i] + (i + 1 < parts.size() ? "/" : "");
  return s;
}

}  // namespace

void SceneBuilder::Fail(const FieldValue& at, const std::string& reason) {
  FailAt(scope, at.Pointer(), objectPath, field, reason);
}

void SceneBuilder::DeferObject(const FieldValue& reference, std::function<void(SceneObject&)> assign) {
  // Scope, object path and field are stored with the reference because the build has moved on to
  // other objects by the time it is resolved.
  deferred.push_back({scope, reference, objectPath, field, std::move(assign)});
}

AssetStore& SceneBuilder::Assets() { return AssetStore::Instance(); }

// Builds one object with everything below it and returns null once an error is recorded. A null
// `parent` makes it a root of the current scope; `depth` is 1 for the top-level objects of a file.
SceneObject* SceneBuilder::BuildObject(const json& node, const std::string& pointer, Transform* parent, int depth) {
  if (Failed()) return nullptr;
  FieldValue here(&node, pointer);
  std::string parentPath = parent ? parent->Object().Path() : "";
  // Until the name has been read, errors name the object by this placeholder under its parent.
  objectPath = parentPath.empty() ? "(object)" : parentPath + "/(object)";
  field.clear();
  // Tested before the recursion goes further, so the limit also bounds how deep the call stack
  // grows through children.
  if (depth > kMaxObjectDepth) {
    Fail(here, "objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels (this one is at level " +
                   std::to_string(depth) + ")");
    return nullptr;
  }
  if (!node.is_object()) return Fail(here, "expected an object"), nullptr;

  // Comes before the name check, because an instance may leave out its name and take the one of
  // the template.
  if (auto t = node.find("template"); t != node.end()) return BuildTemplateInstance(node, pointer, parent, depth);

  auto nameIt = node.find("name");
  if (nameIt == node.end()) return Fail(here, "missing required field 'name'"), nullptr;
  if (!nameIt->is_string()) return Fail(*here.Member("name"), "expected a text"), nullptr;
  std::string name = nameIt->get<std::string>();
  objectPath = parentPath.empty() ? name : parentPath + "/" + name;

  auto owned = world.NewStagedObject(name);
  SceneObject& object = *owned;
  // The output takes ownership before any field is read; `object` stays valid because just the
  // owning pointer moves, not the object it points to.
  out.objects.push_back(std::move(owned));
  if (parent) {
    object.transform.SetParent(parent, false);
  } else {
    out.roots.push_back(&object.transform);
    // Paths in references are looked up from the scope's roots, while out.roots lists the roots of
    // the whole result. Inside a template the two differ.
    scope->roots.push_back(&object);
  }
  if (!ReadObjectFields(object, node, here, false)) return nullptr;
  // The root of a template being instanced: the instance's overrides find their objects from here, and
  // its own name is given now so paths below it read as the including file writes them.
  for (Instance* instance : instances)
    if (!instance->root) {
      // When a template's root is itself an instance, several instances on the stack still lack a
      // root here, and all of them take this same object.
      instance->root = &object;
      if (!instance->name.empty()) object.SetName(instance->name);
    }
  if (!BuildContents(object, node, here, depth)) return nullptr;
  return &object;
}

// Serves plain objects and, a second time, the object of a template instance, whose own components
// and children are added to those the template gave it.
bool SceneBuilder::BuildContents(SceneObject& object, const json& node, const FieldValue& here, int depth) {
  if (auto c = node.find("components"); c != node.end()) {
    FieldValue list = *here.Member("components");
    if (!c->is_array()) return Fail(list, "expected an array of components"), false;
    std::unordered_map<std::string, int> seen;  // components of each type so far, for "Type[n]" overrides
    // Counting starts from the components already attached. If a template gave one BoxCollider2D
    // and its instance adds another, the added one is number 1, so an outer instance can address
    // it as "BoxCollider2D[1]".
    for (const auto& existing : object.Components()) ++seen[TypeRegistry::Instance().NameOf(*existing)];
    for (std::size_t i = 0; i < c->size(); ++i) {
      const json& comp = (*c)[i];
      // A malformed entry is counted under the empty type name here and left for BuildComponent to
      // report.
      std::string type = comp.is_object() && comp.contains("type") && comp["type"].is_string()
                             ? comp["type"].get<std::string>()
                             : std::string();
      // The count is passed before it is raised, so the first component of a type is occurrence 0.
      if (!BuildComponent(object, comp, list.At(i), seen[type]++)) return false;
    }
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    FieldValue list = *here.Member("children");
    if (!ch->is_array()) return Fail(list, "expected an array of objects"), false;
    for (std::size_t i = 0; i < ch->size(); ++i) {
      if (!BuildObject((*ch)[i], list.At(i).Pointer(), &object.transform, depth + 1)) return false;
      // Building the child left the path at the child or below it.
      objectPath = object.Path();
    }
  }
  return true;
}

// Sets the scope that the rest of the build relies on, then checks the top level of the document
// before any object is made. An unknown key fails the load, so a misspelt one is not silently
// ignored.
bool SceneBuilder::BuildFileRoots(FileScope& fileScope, const json& doc) {
  scope = &fileScope;
  FieldValue root(&doc, "");
  objectPath = "(file)";
  if (!doc.is_object()) return Fail(root, "expected an object with an 'objects' array"), false;
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "format" && it.key() != "comment")
      return Fail(*root.Member(it.key()), "unknown field '" + it.key() + "'"), false;
  // The format may be left out, but when present it must be the integer 1; 1.0 is refused.
  if (auto f = doc.find("format"); f != doc.end() && (!f->is_number_integer() || f->get<std::int64_t>() != 1))
    return Fail(*root.Member("format"), "unsupported format (this engine reads format 1)"), false;
  auto objs = doc.find("objects");
  if (objs == doc.end()) return Fail(root, "missing required field 'objects'"), false;
  if (!objs->is_array()) return Fail(*root.Member("objects"), "expected an array of objects"), false;
  for (std::size_t i = 0; i < objs->size(); ++i)
    if (!BuildObject((*objs)[i], "/objects/" + std::to_string(i), nullptr, 1)) return false;
  return true;
}

// Runs the stored assignments in the order they were deferred and stops at the first that fails.
bool SceneBuilder::ResolveReferences() {
  for (std::size_t i = 0; i < deferred.size() && !Failed(); ++i) {
    Deferred& d = deferred[i];
    std::string ref = d.at.AsString();
    std::string reason;
    SceneObject* target = Resolve(*d.scope, ref, reason);
    if (!target) {
      // Reported with the stored place, since the builder's current path and field belong to
      // whatever was built last.
      FailAt(d.scope, d.at.Pointer(), d.objectPath, d.field, reason);
      break;
    }
    // The place is put back before the callback runs, so a Fail made from inside it names the
    // field that holds the reference.
    scope = d.scope;
    objectPath = d.objectPath;
    field = d.field;
    d.assign(*target);
  }
  return !Failed();
}

// Composes a message such as "level.json:12:5: Room/Lamp: Light.range: expected a number
// [/objects/0/components/1/range]". Parts that are unknown or empty are left out: the position
// without text or a match, the field, and the pointer of the whole document.
void SceneBuilder::FailAt(const FileScope* s, const std::string& pointer, const std::string& object,
                          const std::string& fld, const std::string& reason) {
  // Keeps the first error, and also saves a rescan of the text for the later ones.
  if (!error.empty()) return;
  TextPosition pos = s && s->text ? LocateJsonPointer(*s->text, pointer) : TextPosition{};
  std::string where = s ? s->file : "(scene)";
  if (pos.line > 0) where += ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
  error = where + ": " + Shortened(object);
  if (!fld.empty()) error += ": " + fld;
  error += ": " + reason;
  if (!pointer.empty()) error += " [" + Shortened(pointer) + "]";
}

// Finds the object a reference names within one scope. `reason` is filled in up front and has
// meaning for the caller just when null is returned.
SceneObject* SceneBuilder::Resolve(FileScope& s, const std::string& ref, std::string& reason) {
  reason = "no object '" + ref + "'";
  if (ref.empty()) return nullptr;
  if (ref[0] == '#') {
    // Ids are looked up in the reference's own scope, so a template and the file that includes it
    // can use the same id without a clash. A path, by contrast, follows the built tree and can
    // lead into the objects of an instance.
    auto it = s.ids.find(ref.substr(1));
    return it == s.ids.end() ? nullptr : it->second;
  }
  std::vector<std::string> parts = SplitPath(ref);
  // A path must name one object: two siblings of the same name on the way make it ambiguous, and
  // silently taking the first would wire the level to whichever the file happens to list first.
  std::vector<SceneObject*> candidates;
  // In a template's scope the first step may also be the root's name as the template writes it,
  // which keeps inner references working after an instance renames the root.
  for (SceneObject* root : s.roots)
    if (root->Name() == parts[0] || (!s.templateRootName.empty() && parts[0] == s.templateRootName))
      candidates.push_back(root);
  std::string walked = parts[0];
  // Each pass checks the matches for one step, then collects those for the next. For "Room/Lamp"
  // the first pass finds Room and gathers its children named Lamp; the second returns the Lamp if
  // there is exactly one.
  for (std::size_t i = 0;; ++i) {
    if (candidates.empty()) return nullptr;
    if (candidates.size() > 1) {
      // Name the clashing objects by their place, the only thing that tells them apart.
      auto place = [&s](SceneObject* o) {
        Transform* parent = o->transform.Parent();
        // Places are found by position in the sibling list and shown counting from 1.
        std::size_t at = 0;
        if (parent) {
          const auto& siblings = parent->Children();
          at = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), &o->transform) - siblings.begin());
        } else {
          at = static_cast<std::size_t>(std::find(s.roots.begin(), s.roots.end(), o) - s.roots.begin());
        }
        return (parent ? "child " : "top-level object ") + std::to_string(at + 1);
      };
      reason = "the path '" + ref + "' is ambiguous: '" + walked + "' is both " + place(candidates[0]) + " and " +
               place(candidates[1]) + (candidates.size() > 2 ? " (and more)" : "") +
               "; give them different names or refer by \"#id\"";
      return nullptr;
    }
    if (i + 1 == parts.size()) return candidates[0];
    SceneObject* current = candidates[0];
    candidates.clear();
    for (Transform* child : current->transform.Children())
      if (child->Object().Name() == parts[i + 1]) candidates.push_back(&child->Object());
    walked += "/" + parts[i + 1];
  }
}

// name, id, tag, layer, active, persistent and transform. A template instance may set all of them
// but persistent; an object's id stands in its own file.
bool SceneBuilder::ReadObjectFields(SceneObject& object, const json& node, const FieldValue& here, bool instance) {
  // Components, children, template and set are accepted here but read elsewhere; they are listed
  // so that the unknown-key check lets them pass. A new object key has to be added to this list as
  // well.
  static const char* const kKeys[] = {"name",       "id",       "tag",      "layer", "active", "persistent",
                                      "transform",  "components", "children", "template", "set", "comment"};
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool known = false;
    for (const char* k : kKeys) known = known || it.key() == k;
    if (!known) return Fail(*here.Member(it.key()), "unknown field '" + it.key() + "'"), false;
    if (!instance && it.key() == "set")
      return Fail(*here.Member("set"), "only a template instance can 'set' fields of its components"), false;
  }
  // Reads an optional text field: a missing key counts as success and leaves the object as it was,
  // while a value of another type fails.
  auto text = [&](const char* key, auto apply) {
    auto it = node.find(key);
    if (it == node.end()) return true;
    if (!it->is_string()) return Fail(*here.Member(key), "expected a text"), false;
    apply(it->template get<std::string>());
    return true;
  };
  if (!text("name", [&](std::string v) { object.SetName(std::move(v)); })) return false;
  if (!text("tag", [&](std::string v) { object.SetTag(std::move(v)); })) return false;
  if (!text("id", [&](std::string v) {
        if (scope->ids.count(v)) Fail(*here.Member("id"), "the id '" + v + "' is used twice in this file");
        // Registered in the current scope. For an instance that is the including file, because the
        // template's scope has been closed again by then.
        scope->ids[v] = &object;
      }))
    return false;
  // Catches the duplicate id: `apply` returns nothing, so the helper reports success even after
  // the callback has called Fail.
  if (Failed()) return false;
  if (auto it = node.find("layer"); it != node.end()) {
    // Whole numbers written as 8.0 count, as they do in component fields.
    FieldValue layer = *here.Member("layer");
    if (!layer.IsInteger() || layer.AsInteger() < 0 || layer.AsInteger() > 31)
      return Fail(layer, "expected an integer layer 0-31"), false;
    object.SetLayer(static_cast<int>(layer.AsInteger()));
  }
  for (const char* key : {"active", "persistent"}) {
    auto it = node.find(key);
    if (it == node.end()) continue;
    if (!it->is_boolean()) return Fail(*here.Member(key), "expected true or false"), false;
    if (std::string(key) == "active") {
      object.SetActive(it->get<bool>());
    } else if (it->get<bool>()) {
      // Tested just for a value of true, so a nested object that says "persistent": false still
      // loads.
      if (object.transform.Parent())
        return Fail(*here.Member(key), "only a top-level object can be persistent"), false;
      world.MarkPersistent(object);
    }
  }
  if (auto it = node.find("transform"); it != node.end()) {
    FieldValue t = *here.Member("transform");
    if (!it->is_object()) return Fail(t, "expected an object"), false;
    // Set while the parts are read, so errors raised inside the codecs carry the word "transform";
    // cleared afterwards so it does not stick to later errors.
    field = "transform";
    for (auto k = it->begin(); k != it->end(); ++k) {
      FieldValue v = *t.Member(k.key());
      if (k.key() == "position") {
        Vec3 p;
        if (!FieldCodec<Vec3>::Read(v, p, *this)) return false;
        object.transform.SetLocalPosition(p);
      } else if (k.key() == "rotation") {
        float r;
        if (!FieldCodec<float>::Read(v, r, *this)) return false;
        object.transform.SetLocalRotation(r);
      } else if (k.key() == "scale") {
        Vec3 s{1, 1, 1};
        if (!FieldCodec<Vec3>::Read(v, s, *this)) return false;
        // A scale of two numbers leaves z at 1 whatever the codec wrote there: [2, 3] becomes (2,
        // 3, 1).
        if (v.Size() == 2) s.z = 1;
        object.transform.SetLocalScale(s);
      } else {
        return Fail(v, "unknown field '" + k.key() + "' (expected position, rotation or scale)"), false;
      }
    }
    field.clear();
  }
  return true;
}

bool SceneBuilder::ReadComponentField(Component& component, const TypeInfo& info, const std::string& key,
                                      const json& value, const FieldValue& at) {
  // Both a component's own fields and the overrides of instances come through here; `at` tells
  // which file and place the value stands in, together with the scope the caller has set.
  field = info.name + "." + key;
  // Handled ahead of the type's field list, so "enabled" works on all component types without
  // being declared by them.
  if (key == "enabled") {
    if (!value.is_boolean()) return Fail(at, "expected true or false"), false;
    component.SetEnabled(value.get<bool>());
    return true;
  }
  const FieldInfo* f = info.FindField(key);
  if (!f) return Fail(at, "unknown field '" + key + "' of " + info.name), false;
  if (!f->read(component, at, *this)) {
    // A reader may return false without giving a reason. Recording one here keeps the rule that a
    // false result comes with an error.
    if (!Failed()) Fail(at, "cannot read this field");
    return false;
  }
  return true;
}

// Creates the component, attaches it, reads its own fields, then those that instances override,
// and last checks the required ones. `occurrence` is its number among the object's components of
// the same type, counting from 0.
bool SceneBuilder::BuildComponent(SceneObject& object, const json& node, const FieldValue& here, int occurrence) {
  field.clear();
  if (!node.is_object()) return Fail(here, "expected a component object with a 'type'"), false;
  auto typeIt = node.find("type");
  if (typeIt == node.end()) return Fail(here, "missing required field 'type'"), false;
  if (!typeIt->is_string()) return Fail(*here.Member("type"), "expected a text"), false;
  std::string typeName = typeIt->get<std::string>();
  const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
  if (!info) return Fail(*here.Member("type"), "unknown component type '" + typeName + "'"), false;
  std::unique_ptr<Component> component = info->create();
  Component* raw = component.get();
  // Ownership passes to the object before the fields are read, so readers meet a component that
  // already belongs to it; `raw` is used from here on.
  object.Attach(std::move(component), info->hooks, info->typeKey);
  currentObject = &object;
  currentComponent = raw;
  std::vector<std::string> given;
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type" || key == "comment") continue;
    if (!ReadComponentField(*raw, *info, key, *it, *here.Member(key))) return false;
    given.push_back(key);
  }
  // `given` grows with the overridden fields too, so the check below accepts a required field that
  // just an instance sets.
  if (!ApplyOverrides(object, *raw, *info, occurrence, given)) return false;
  field.clear();
  for (const FieldInfo& f : info->fields)
    if (f.required && std::find(given.begin(), given.end(), f.name) == given.end())
      return FailMissingRequired(object, here, f.name, typeName), false;
  currentComponent = nullptr;
  return true;
}

// A template may leave a required field to its instances: then the instance that does not set it is
// at fault, and the error points at it in its own file.
void SceneBuilder::FailMissingRequired(SceneObject& object, const FieldValue& here, const std::string& name,
                                       const std::string& type) {
  // Looks for the innermost open instance that holds the object. For a SpriteRenderer on the child
  // Lid that lacks "image", the hint reads "set": {"Lid/SpriteRenderer": {"image": ...}}.
  std::string reason = "missing required field '" + name + "' of " + type;
  for (auto in = instances.rbegin(); in != instances.rend(); ++in) {
    std::string below;
    if (!(*in)->root || !PathBelow(object, *(*in)->root, below)) continue;
    std::string key = (below.empty() ? "" : below + "/") + type;
    field.clear();
    const std::string& parentPath = (*in)->parentPath;
    FailAt((*in)->scope, (*in)->pointer, (parentPath.empty() ? "" : parentPath + "/") + (*in)->root->Name(), "",
           reason + " (the template leaves it to its instances: \"set\": {\"" + key + "\": {\"" + name +
               "\": ...}})");
    return;
  }
  // With no open instance above the object, the fault lies with the component where it is written.
  Fail(here, reason);
}

// Fields an enclosing instance sets on this component, read after the template's own so they win; the
// innermost instance first, so an instance of a template that itself holds instances has the last word.
// They are read in the including file: their errors point there, and their references name its objects.
bool SceneBuilder::ApplyOverrides(SceneObject& object, Component& component, const TypeInfo& info, int occurrence,
                                  std::vector<std::string>& given) {
  for (auto in = instances.rbegin(); in != instances.rend(); ++in) {
    Instance& instance = **in;
    std::string below;
    if (!instance.root || !PathBelow(object, *instance.root, below)) continue;
    for (Override& o : instance.overrides) {
      // All of path, type and number must match: "Lid/BoxCollider2D[1]" reaches the second
      // BoxCollider2D on Lid and no other.
      if (o.used || o.target != below || o.type != info.name || o.occurrence != occurrence) continue;
      o.used = true;
      FileScope* savedScope = scope;
      std::string savedPath = objectPath;
      // References deferred while this scope is set are later resolved in the including file.
      scope = instance.scope;
      objectPath = instance.parentPath + (instance.parentPath.empty() ? "" : "/") + instance.root->Name() +
                   (below.empty() ? "" : "/" + below);
      for (auto it = o.fields->begin(); it != o.fields->end(); ++it) {
        // Returning here skips the restore below. The error has been recorded with its place by
        // then, and later ones are dropped.
        if (!ReadComponentField(component, info, it.key(), *it, *o.at.Member(it.key()))) return false;
        given.push_back(it.key());
      }
      scope = savedScope;
      objectPath = savedPath;
    }
  }
  return true;
}

// "set": {"Actions": {"sound": "itemToy"}, "BoxCollider2D[1]": {...}, "Lid/SpriteRenderer": {...}}
bool SceneBuilder::ReadOverrides(Instance& instance, const json& set, const FieldValue& at) {
  if (!set.is_object())
    return Fail(at, "expected an object of components: {\"Type\": {\"field\": value}, \"Child/Type[1]\": ...}"),
           false;
  for (auto it = set.begin(); it != set.end(); ++it) {
    FieldValue v = *at.Member(it.key());
    // Borrows the fields from the JSON node instead of copying them, so the document must outlive
    // the instance's build.
    Override o{{}, {}, 0, &*it, v, false};
    std::string key = it.key();
    // The last slash separates the type from the path: "Lid/Handle/SpriteRenderer" targets
    // Lid/Handle. Without a slash the target is empty, which means the template's root.
    std::size_t slash = key.rfind('/');
    if (slash != std::string::npos) {
      o.target = key.substr(0, slash);
      key = key.substr(slash + 1);
    }
    if (std::size_t open = key.find('['); open != std::string::npos) {
      std::string n = key.substr(open + 1);
      // `n` still holds the closing bracket, so a length of 2 to 4 allows one to three digits.
      // "[]" is refused, and the number stays small enough for stoi.
      bool ok = n.size() >= 2 && n.back() == ']' && n.size() <= 4;
      for (std::size_t i = 0; ok && i + 1 < n.size(); ++i) ok = n[i] >= '0' && n[i] <= '9';
      if (!ok) return Fail(v, "expected 'Type' or 'Type[n]' with n counting from 0, not '" + key + "'"), false;
      o.occurrence = std::stoi(n.substr(0, n.size() - 1));
      key = key.substr(0, open);
    }
    o.type = key;
    // Checks that the type exists at all; whether the template has such a component is known after
    // it is built, in CheckOverridesUsed.
    if (!TypeRegistry::Instance().Find(o.type)) return Fail(v, "unknown component type '" + o.type + "'"), false;
    if (!it->is_object()) return Fail(v, "expected an object of " + o.type + "'s fields"), false;
    if (it->contains("type")) return Fail(*v.Member("type"), "the type is given by the key"), false;
    instance.overrides.push_back(std::move(o));
  }
  return true;
}

// Must run after the template is built, when each override that found its component has been
// marked. One left over would otherwise be a setting that silently does nothing.
bool SceneBuilder::CheckOverridesUsed(const Instance& instance, const std::string& templateName) {
  for (const Override& o : instance.overrides) {
    if (o.used) continue;
    std::string on = o.target.empty() ? "its root" : "'" + o.target + "'";
    std::string which = o.occurrence == 0 ? o.type : o.type + "[" + std::to_string(o.occurrence) + "]";
    FileScope* saved = scope;
    scope = instance.scope;
    field.clear();
    if (instance.root) objectPath = instance.root->Path();
    Fail(o.at, "the template " + templateName + " has no " + which + " on " + on);
    scope = saved;
    return false;
  }
  return true;
}

// Builds the template's root with this instance on the stack, then applies what the instance
// itself says on top. The caller has already found the "template" key, which the lookups by that
// key depend on.
SceneObject* SceneBuilder::BuildTemplateInstance(const json& node, const std::string& pointer, Transform* parent,
                                                 int depth) {
  FieldValue here(&node, pointer);
  FieldValue t = *here.Member("template");
  if (!node["template"].is_string()) return Fail(t, "expected a template path"), nullptr;
  std::string err;
  auto tmpl = AssetStore::Instance().Load<const SceneTemplate>(node["template"].get<std::string>(), err);
  if (!tmpl) return Fail(t, err), nullptr;
  Instance instance;
  instance.scope = scope;
  instance.pointer = pointer;
  instance.parentPath = parent ? parent->Object().Path() : "";
  // A name that is not a text is passed over here and reported by ReadObjectFields further down.
  if (auto n = node.find("name"); n != node.end() && n->is_string()) instance.name = n->get<std::string>();
  std::string templateName = node["template"].get<std::string>();
  objectPath = (instance.parentPath.empty() ? "" : instance.parentPath + "/") +
               (instance.name.empty() ? "(" + templateName + ")" : instance.name);
  if (auto s = node.find("set"); s != node.end())
    if (!ReadOverrides(instance, *s, *here.Member("set"))) return nullptr;
  // The stack holds a pointer to a local, so it has to be popped before any return. Popping ahead
  // of the instance's own components also keeps its "set" from applying to them.
  instances.push_back(&instance);
  SceneObject* object = BuildTemplateRoot(*tmpl, parent, depth);
  instances.pop_back();
  if (!object || !CheckOverridesUsed(instance, templateName)) return nullptr;
  objectPath = object->Path();
  // The instance stands in the including file: its paths and ids find it there.
  if (!parent) scope->roots.push_back(object);
  // The instance's own fields override the template's; its components and children come after the
  // template's, in the including file.
  if (!ReadObjectFields(*object, node, here, true)) return nullptr;
  if (!BuildContents(*object, node, here, depth)) return nullptr;
  return object;
}

// Opens a scope for the template's file, builds the root in it and goes back to the including
// file's scope, on failure as well as on success.
SceneObject* SceneBuilder::BuildTemplateRoot(const SceneTemplate& tmpl, Transform* parent, int depth) {
  const SceneTemplate::Data& data = tmpl.Get();
  // Ends the recursion of templates that include each other. The limit on object depth would miss
  // a template whose root is an instance of itself, because `depth` does not grow on that path.
  if (templateDepth > 16)
    return Fail(FieldValue(&data.document, ""), "templates include each other more than 16 levels deep"), nullptr;
  auto owned = std::make_unique<FileScope>();
  owned->file = data.file;
  owned->text = &data.text;
  FileScope* saved = scope;
  const json& root = data.document["object"];
  // References inside the template name its root by the template's own name, whatever the instance
  // calls it.
  if (root.contains("name") && root["name"].is_string()) owned->templateRootName = root["name"].get<std::string>();
  scope = owned.get();
  // The scope is kept beyond this call because deferred references hold pointers to it until
  // ResolveReferences has run.
  scopes.push_back(std::move(owned));
  ++templateDepth;
  // The template's root is built at the top of its own scope so paths inside it start at its name.
  SceneObject* object = BuildObjectTopOfScope(root, "/object", parent, depth);
  --templateDepth;
  scope = saved;
  return object;
}

SceneObject* SceneBuilder::BuildObjectTopOfScope(const json& node, const std::string& pointer, Transform* parent,
                                                 int depth) {
  // The build adds one entry to out.roots at this index. Objects further down have parents, and
  // instances nested among them remove their own entry again.
  std::size_t rootsBefore = out.roots.size();
  SceneObject* object = BuildObject(node, pointer, nullptr, depth);
  if (!object) return nullptr;
  if (parent) {
    // Built as a root of the template's scope; now hang it where the instance stands.
    out.roots.erase(out.roots.begin() + static_cast<std::ptrdiff_t>(rootsBefore));
    // Just the entry in out.roots is dropped; the object stays a root of the template's scope,
    // where references inside the template begin.
    object->transform.SetParent(parent, false);
  }
  return object;
}

}  // namespace engine
