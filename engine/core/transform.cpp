/*
 * Stores a local pose per object and works out world values by walking the parent links, so moving
 * a parent needs no write to its children. Going to world space applies the local poses from the
 * object upwards; coming back undoes them from the top down. The setters of world values convert
 * through the parent and store the local result. Pose changes end in Touch, which moves the
 * version that TransformChain compares, while relinking the hierarchy is left to World::Reparent.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// The version counters of every transform, in blocks that never move. A counter freed with its
// transform is handed out again as it stands and bumped, so its numbers only ever go up.
class VersionCounters {
 public:
  // The increment comes after either branch: a fresh slot is zeroed by make_unique and starts at
  // 1, while a counter given back at 7 comes out as 8, so a chain recorded at 7 fails its check.
  std::uint32_t* Take() {
    std::uint32_t* c;
    if (!freed.empty()) {
      c = freed.back();
      freed.pop_back();
    } else {
      if (usedInLast == kBlock) {
        blocks.push_back(std::make_unique<std::uint32_t[]>(kBlock));
        usedInLast = 0;
      }
      c = &blocks.back()[usedInLast++];
    }
    ++*c;
    return c;
  }
  void Give(std::uint32_t* c) { freed.push_back(c); }

 private:
  static constexpr std::size_t kBlock = 1024;  // 4 KB
  std::vector<std::unique_ptr<std::uint32_t[]>> blocks;
  std::size_t usedInLast = kBlock;
  std::vector<std::uint32_t*> freed;
};

// Never destroyed: transforms of objects that static storage keeps may go after it would.
VersionCounters& Counters() {
  static auto* counters = new VersionCounters;
  return *counters;
}

}  // namespace

Transform::Transform(SceneObject& owner) : owner(&owner), version(Counters().Take()) {}

Transform::~Transform() { Counters().Give(version); }

Vec3 Transform::ApplyLocal(Vec3 p) const {
  Vec2 scaled{p.x * localScale.x, p.y * localScale.y};
  Vec2 r = Rotate(scaled, localRotation);
  return {r.x + localPosition.x, r.y + localPosition.y, p.z * localScale.z + localPosition.z};
}

// Undoes ApplyLocal in reverse order: move, turn back, then divide by the scale. An axis scaled to
// zero has no inverse and yields 0 rather than infinity.
Vec3 Transform::InverseLocal(Vec3 p) const {
  auto divide = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
  Vec2 r = Rotate({p.x - localPosition.x, p.y - localPosition.y}, -localRotation);
  return {divide(r.x, localScale.x), divide(r.y, localScale.y), divide(p.z - localPosition.z, localScale.z)};
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition = p;
  Touch();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = local;
  for (const Transform* t = this; t; t = t->parent) p = t->ApplyLocal(p);
  return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undo the chain from the top down.
  const Transform* chain[64];
  int n = 0;
  for (const Transform* t = this; t && n < 64; t = t->parent) chain[n++] = t;
  Vec3 p = world;
  for (int i = n - 1; i >= 0; --i) p = chain[i]->InverseLocal(p);
  return p;
}

Vec3 Transform::Position() const { return parent ? parent->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vec3 world) {
  localPosition = parent ? parent->InverseTransformPoint(world) : world;
  Touch();
}

void Transform::SetLocalRotation(float degrees) {
  localRotation = NormalizeDegrees(degrees);
  Touch();
}

float Transform::Rotation() const {
  float r = 0;
  for (const Transform* t = this; t; t = t->parent) r += t->localRotation;
  return NormalizeDegrees(r);
}

// With the parent at 90 degrees, a world rotation of 30 becomes -60 locally, stored as 300.
void Transform::SetRotation(float worldDegrees) {
  SetLocalRotation(parent ? worldDegrees - parent->Rotation() : worldDegrees);
}

void Transform::SetLocalScale(Vec3 s) {
  localScale = s;
  Touch();
}

Vec3 Transform::LossyScale() const {
  Vec3 s = Vec3::One();
  for (const Transform* t = this; t; t = t->parent)
    s = {s.x * t->localScale.x, s.y * t->localScale.y, s.z * t->localScale.z};
  return s;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children[static_cast<size_t>(index)];
}

// Gives -1 when the list doesn't hold this transform, as for a staged top-level object that
// World::Commit has not yet put among the roots.
int Transform::SiblingIndex() const {
  const auto& list = parent ? parent->children : owner->GetWorld().Roots();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) return static_cast<int>(i);
  return -1;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent)
    if (t == &ancestor) return true;
  return false;
}

// A cycle is refused because the walks up the parent links would never end. The world pose is read
// before Reparent, which replaces the parent it depends on.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == this || (newParent && newParent->IsChildOf(*this))) {
    Log::Error("cannot make '" + owner->Path() + "' a child of itself or of its own descendant");
    return;
  }
  Vec3 worldPos = Position();
  float worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  owner->GetWorld().Reparent(*this, newParent);
  if (worldPositionStays) {
    localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
    localRotation = NormalizeDegrees(parent ? worldRot - parent->Rotation() : worldRot);
    Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
    // A world scale of 6 under a parent scaled by 2 becomes 3. Under a parent scaled to zero the
    // world scale itself is stored, which avoids a division by zero.
    auto divide = [](float v, float s) { return s == 0 ? v : v / s; };
    localScale = {divide(worldScale.x, ps.x), divide(worldScale.y, ps.y), divide(worldScale.z, ps.z)};
  }
  // Needed even when the local pose is kept, since the parent link has changed and recorded chains
  // must stop matching.
  Touch();
}

}  // namespace engine
