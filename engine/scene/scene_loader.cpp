#include "engine/scene/scene_loader.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/scene/json_location.h"
#include "engine/scene/json_parse.h"
#include "engine/scene/scene_template.h"
#include "engine/scene/type_registry.h"

namespace engine {

using nlohmann::json;

struct SceneTemplate::Data {
  std::string file;  // as shown in messages
  std::string text;
  json document;
};

const std::string& SceneTemplate::FileName() const { return data->file; }

namespace {

std::string ReadFile(const std::string& path, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot read the file (" + ec.message() + ")";
    return {};
  }
  if (size > kMaxSceneFileBytes) {
    error = path + ": the file is larger than " + std::to_string(kMaxSceneFileBytes >> 20) + " MB";
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return {};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parses `text`; on a syntax error or a number out of range returns false with "file:line:col: reason".
bool ParseJson(const std::string& file, const std::string& text, json& out, std::string& error) {
  auto failure = ParseJsonText(text, out);
  if (!failure) return true;
  TextPosition pos = PositionOfOffset(text, failure->offset);
  error = file + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": " + failure->reason;
  return false;
}

// One file being built (a scene or a template): its text for positions, its objects for references.
struct FileScope {
  std::string file;
  const std::string* text;
  std::vector<SceneObject*> roots;
  std::unordered_map<std::string, SceneObject*> ids;
};

struct Deferred {
  FileScope* scope;
  FieldValue at;
  std::string objectPath;
  std::string field;
  std::function<void(SceneObject&)> assign;
};

class Builder final : public LoadContext {
 public:
  Builder(World& world, StagedScene& out) : world(world), out(out) {}

  // --- LoadContext ---
  void Fail(const FieldValue& at, const std::string& reason) override {
    FailAt(scope, at.Pointer(), objectPath, field, reason);
  }
  bool Failed() const override { return !error.empty(); }
  void DeferObject(const FieldValue& reference, std::function<void(SceneObject&)> assign) override {
    deferred.push_back({scope, reference, objectPath, field, std::move(assign)});
  }
  AssetStore& Assets() override { return AssetStore::Instance(); }
  SceneObject& CurrentObject() override { return *currentObject; }
  Component* CurrentComponent() override { return currentComponent; }
  const std::string& FileName() const override { return scope->file; }

  const std::string& Error() const { return error; }

  // Builds the object at `node` (and its subtree) into the staging area under `parent`.
  SceneObject* BuildObject(const json& node, const std::string& pointer, Transform* parent, int depth) {
    if (Failed()) return nullptr;
    FieldValue here(&node, pointer);
    std::string parentPath = parent ? parent->Object().Path() : "";
    objectPath = parentPath.empty() ? "(object)" : parentPath + "/(object)";
    field.clear();
    if (depth > kMaxObjectDepth) {
      Fail(here, "objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return nullptr;
    }
    if (!node.is_object()) return Fail(here, "expected an object"), nullptr;

    if (auto t = node.find("template"); t != node.end()) return BuildTemplateInstance(node, pointer, parent, depth);

    auto nameIt = node.find("name");
    if (nameIt == node.end()) return Fail(here, "missing required field 'name'"), nullptr;
    if (!nameIt->is_string()) return Fail(*here.Member("name"), "expected a text"), nullptr;
    std::string name = nameIt->get<std::string>();
    objectPath = parentPath.empty() ? name : parentPath + "/" + name;

    auto owned = world.NewStagedObject(name);
    SceneObject& object = *owned;
    out.objects.push_back(std::move(owned));
    if (parent) {
      object.transform.SetParent(parent, false);
    } else {
      out.roots.push_back(&object.transform);
      scope->roots.push_back(&object);
    }
    if (!ReadObjectFields(object, node, here, true)) return nullptr;

    if (auto c = node.find("components"); c != node.end()) {
      FieldValue list = *here.Member("components");
      if (!c->is_array()) return Fail(list, "expected an array of components"), nullptr;
      for (std::size_t i = 0; i < c->size(); ++i)
        if (!BuildComponent(object, (*c)[i], list.At(i))) return nullptr;
    }
    if (auto ch = node.find("children"); ch != node.end()) {
      FieldValue list = *here.Member("children");
      if (!ch->is_array()) return Fail(list, "expected an array of objects"), nullptr;
      for (std::size_t i = 0; i < ch->size(); ++i) {
        if (!BuildObject((*ch)[i], list.At(i).Pointer(), &object.transform, depth + 1)) return nullptr;
        objectPath = object.Path();
      }
    }
    return &object;
  }

  bool BuildFileRoots(FileScope& fileScope, const json& doc) {
    scope = &fileScope;
    FieldValue root(&doc, "");
    objectPath = "(file)";
    if (!doc.is_object()) return Fail(root, "expected an object with an 'objects' array"), false;
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects" && it.key() != "format" && it.key() != "comment")
        return Fail(*root.Member(it.key()), "unknown field '" + it.key() + "'"), false;
    if (auto f = doc.find("format"); f != doc.end() && (!f->is_number_integer() || f->get<std::int64_t>() != 1))
      return Fail(*root.Member("format"), "unsupported format (this engine reads format 1)"), false;
    auto objs = doc.find("objects");
    if (objs == doc.end()) return Fail(root, "missing required field 'objects'"), false;
    if (!objs->is_array()) return Fail(*root.Member("objects"), "expected an array of objects"), false;
    for (std::size_t i = 0; i < objs->size(); ++i)
      if (!BuildObject((*objs)[i], "/objects/" + std::to_string(i), nullptr, 1)) return false;
    return true;
  }

  // References are resolved once every object of every file of the load exists.
  bool ResolveReferences() {
    for (std::size_t i = 0; i < deferred.size() && !Failed(); ++i) {
      Deferred& d = deferred[i];
      std::string ref = d.at.AsString();
      SceneObject* target = Resolve(*d.scope, ref);
      if (!target) {
        FailAt(d.scope, d.at.Pointer(), d.objectPath, d.field, "no object '" + ref + "'");
        break;
      }
      scope = d.scope;
      objectPath = d.objectPath;
      field = d.field;
      d.assign(*target);
    }
    return !Failed();
  }

  FileScope* scope = nullptr;

 private:
  void FailAt(const FileScope* s, const std::string& pointer, const std::string& object, const std::string& fld,
              const std::string& reason) {
    if (!error.empty()) return;
    TextPosition pos = s && s->text ? LocateJsonPointer(*s->text, pointer) : TextPosition{};
    std::string where = s ? s->file : "(scene)";
    if (pos.line > 0) where += ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
    error = where + ": " + object;
    if (!fld.empty()) error += ": " + fld;
    error += ": " + reason;
    if (!pointer.empty()) error += " [" + pointer + "]";
  }

  static SceneObject* Resolve(FileScope& s, const std::string& ref) {
    if (ref.empty()) return nullptr;
    if (ref[0] == '#') {
      auto it = s.ids.find(ref.substr(1));
      return it == s.ids.end() ? nullptr : it->second;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= ref.size()) {
      std::size_t slash = ref.find('/', start);
      if (slash == std::string::npos) slash = ref.size();
      parts.push_back(ref.substr(start, slash - start));
      start = slash + 1;
    }
    SceneObject* current = nullptr;
    for (SceneObject* root : s.roots)
      if (root->Name() == parts[0]) {
        current = root;
        break;
      }
    for (std::size_t i = 1; current && i < parts.size(); ++i) {
      SceneObject* next = nullptr;
      for (Transform* child : current->transform.Children())
        if (child->Object().Name() == parts[i]) {
          next = &child->Object();
          break;
        }
      current = next;
    }
    return current;
  }

  // name, id, tag, layer, active, persistent and transform. Template instances may override the
  // first group except id.
  bool ReadObjectFields(SceneObject& object, const json& node, const FieldValue& here, bool full) {
    static const char* const kKeys[] = {"name", "id", "tag", "layer", "active", "persistent", "transform",
                                        "components", "children", "template", "comment"};
    for (auto it = node.begin(); it != node.end(); ++it) {
      bool known = false;
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) return Fail(*here.Member(it.key()), "unknown field '" + it.key() + "'"), false;
      if (!full && (it.key() == "components" || it.key() == "children"))
        return Fail(*here.Member(it.key()), "a template instance cannot set '" + it.key() + "'"), false;
    }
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
          scope->ids[v] = &object;
        }))
      return false;
    if (Failed()) return false;
    if (auto it = node.find("layer"); it != node.end()) {
      // Compared before narrowing, so 4294967296 is not read as layer 0.
      if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 31)
        return Fail(*here.Member("layer"), "expected an integer layer 0-31"), false;
      object.SetLayer(static_cast<int>(it->get<std::int64_t>()));
    }
    for (const char* key : {"active", "persistent"}) {
      auto it = node.find(key);
      if (it == node.end()) continue;
      if (!it->is_boolean()) return Fail(*here.Member(key), "expected true or false"), false;
      if (std::string(key) == "active") {
        object.SetActive(it->get<bool>());
      } else if (it->get<bool>()) {
        if (object.transform.Parent())
          return Fail(*here.Member(key), "only a top-level object can be persistent"), false;
        world.MarkPersistent(object);
      }
    }
    if (auto it = node.find("transform"); it != node.end()) {
      FieldValue t = *here.Member("transform");
      if (!it->is_object()) return Fail(t, "expected an object"), false;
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

  bool BuildComponent(SceneObject& object, const json& node, const FieldValue& here) {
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
    object.Attach(std::move(component), info->hooks);
    currentObject = &object;
    currentComponent = raw;
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type" || key == "comment") continue;
      FieldValue v = *here.Member(key);
      field = typeName + "." + key;
      if (key == "enabled") {
        if (!it->is_boolean()) return Fail(v, "expected true or false"), false;
        raw->SetEnabled(it->get<bool>());
        continue;
      }
      const FieldInfo* f = info->FindField(key);
      if (!f) return Fail(v, "unknown field '" + key + "' of " + typeName), false;
      if (!f->read(*raw, v, *this)) {
        if (!Failed()) Fail(v, "cannot read this field");
        return false;
      }
    }
    field.clear();
    for (const FieldInfo& f : info->fields)
      if (f.required && node.find(f.name) == node.end())
        return Fail(here, "missing required field '" + f.name + "' of " + typeName), false;
    currentComponent = nullptr;
    return true;
  }

  SceneObject* BuildTemplateInstance(const json& node, const std::string& pointer, Transform* parent, int depth) {
    FieldValue here(&node, pointer);
    FieldValue t = *here.Member("template");
    if (!node["template"].is_string()) return Fail(t, "expected a template path"), nullptr;
    std::string err;
    auto tmpl = AssetStore::Instance().Load<const SceneTemplate>(node["template"].get<std::string>(), err);
    if (!tmpl) return Fail(t, err), nullptr;
    SceneObject* object = BuildTemplateRoot(*tmpl, parent, depth);
    if (!object) return nullptr;
    objectPath = object->Path();
    // The instance stands in the including file: its paths and ids find it there.
    if (!parent) scope->roots.push_back(object);
    // The instance's own fields override the template's.
    if (!ReadObjectFields(*object, node, here, false)) return nullptr;
    return object;
  }

 public:
  SceneObject* BuildTemplateRoot(const SceneTemplate& tmpl, Transform* parent, int depth) {
    const SceneTemplate::Data& data = tmpl.Get();
    if (templateDepth > 16)
      return Fail(FieldValue(&data.document, ""), "templates include each other more than 16 levels deep"), nullptr;
    auto owned = std::make_unique<FileScope>();
    owned->file = data.file;
    owned->text = &data.text;
    FileScope* saved = scope;
    scope = owned.get();
    scopes.push_back(std::move(owned));
    ++templateDepth;
    // The template's root is built at the top of its own scope so paths inside it start at its name.
    SceneObject* object = BuildObjectTopOfScope(data.document["object"], "/object", parent, depth);
    --templateDepth;
    scope = saved;
    return object;
  }

 private:
  SceneObject* BuildObjectTopOfScope(const json& node, const std::string& pointer, Transform* parent, int depth) {
    std::size_t rootsBefore = out.roots.size();
    SceneObject* object = BuildObject(node, pointer, nullptr, depth);
    if (!object) return nullptr;
    if (parent) {
      // Built as a root of the template's scope; now hang it where the instance stands.
      out.roots.erase(out.roots.begin() + static_cast<std::ptrdiff_t>(rootsBefore));
      object->transform.SetParent(parent, false);
    }
    return object;
  }

  World& world;
  StagedScene& out;
  std::vector<Deferred> deferred;
  std::vector<std::unique_ptr<FileScope>> scopes;
  std::string error;
  std::string objectPath;
  std::string field;
  SceneObject* currentObject = nullptr;
  Component* currentComponent = nullptr;
  int templateDepth = 0;
};

std::shared_ptr<const SceneTemplate> LoadTemplate(const std::string& fullPath, std::string& error) {
  std::string text = ReadFile(fullPath, error);
  if (!error.empty()) return nullptr;
  auto data = std::make_shared<SceneTemplate::Data>();
  data->file = fullPath;
  data->text = std::move(text);
  if (!ParseJson(fullPath, data->text, data->document, error)) return nullptr;
  const json& doc = data->document;
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
    error = fullPath + ": a template file holds one object under \"object\"";
    return nullptr;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "object" && it.key() != "format" && it.key() != "comment") {
      error = fullPath + ": unknown field '" + it.key() + "'";
      return nullptr;
    }
  return std::make_shared<const SceneTemplate>(std::move(data));
}

}  // namespace

void RegisterTemplateAssets() {
  AssetStore::Instance().RegisterLoader<const SceneTemplate>(
      [](const std::string& full, std::string& error) -> std::shared_ptr<const SceneTemplate> {
        return LoadTemplate(full, error);
      });
}

SceneObject* Instantiate(World& world, const SceneTemplate& tmpl, Transform* parent, std::string* error) {
  StagedScene staged;
  Builder builder(world, staged);
  SceneObject* root = builder.BuildTemplateRoot(tmpl, nullptr, 1);
  if (root) builder.ResolveReferences();
  if (builder.Failed()) {
    Log::Error(builder.Error());
    if (error) *error = builder.Error();
    return nullptr;
  }
  return world.Commit(std::move(staged), parent);
}

SceneLoader::SceneLoader(std::string dir) : assetsDir(std::move(dir)) {}

std::string SceneLoader::LoadIndex() {
  std::string path = assetsDir + "/scenes/index.json";
  std::string error;
  std::string text = ReadFile(path, error);
  if (!error.empty()) return error;
  json doc;
  if (!ParseJson(path, text, doc, error)) return error;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_object())
    return path + ": expected {\"scenes\": {\"name\": \"file.json\", ...}}";
  index.clear();
  for (auto it = doc["scenes"].begin(); it != doc["scenes"].end(); ++it) {
    if (!it->is_string()) {
      TextPosition pos = LocateJsonPointer(text, "/scenes/" + it.key());
      return path + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": scene '" + it.key() +
             "': expected a file name";
    }
    index[it.key()] = it->get<std::string>();
  }
  return {};
}

std::string SceneLoader::FileOf(const std::string& name) const {
  auto it = index.find(name);
  if (it == index.end()) return {};
  return assetsDir + "/scenes/" + it->second;
}

std::string SceneLoader::Build(World& world, const std::string& name, StagedScene& out) const {
  std::string file = FileOf(name);
  if (file.empty()) {
    bool isPath = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    if (!isPath) return "unknown scene '" + name + "' (not in " + assetsDir + "/scenes/index.json)";
    file = name;
  }
  return BuildFile(world, file, out);
}

std::string SceneLoader::BuildFile(World& world, const std::string& path, StagedScene& out,
                                   SceneLoadSteps* steps) const {
  using Clock = std::chrono::steady_clock;
  auto lap = [steps, last = Clock::now()](double SceneLoadSteps::*step) mutable {
    if (!steps) return;
    Clock::time_point now = Clock::now();
    steps->*step = std::chrono::duration<double>(now - last).count();
    last = now;
  };
  std::string error;
  std::string text = ReadFile(path, error);
  if (!error.empty()) return error;
  lap(&SceneLoadSteps::read);
  json doc;
  if (!ParseJson(path, text, doc, error)) return error;
  lap(&SceneLoadSteps::parse);
  StagedScene staged;
  Builder builder(world, staged);
  FileScope scope{path, &text, {}, {}};
  if (builder.BuildFileRoots(scope, doc)) {
    lap(&SceneLoadSteps::build);
    builder.ResolveReferences();
    lap(&SceneLoadSteps::resolve);
  }
  if (builder.Failed()) return builder.Error();  // `staged` goes away without a hook having run
  out = std::move(staged);
  return {};
}

void SceneLoader::Attach(World& world) const {
  world.SetSceneLoader([this](World& w, const std::string& name, StagedScene& out) { return Build(w, name, out); });
}

}  // namespace engine
