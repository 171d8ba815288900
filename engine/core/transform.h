// The pose of a scene object and its place in the hierarchy. Positions are 3D (z is kept), rotation is
// about z in degrees, scale is 3D. World values are computed from the parent chain on demand: the
// hierarchies of a puzzle scene are shallow, and this keeps every write O(1).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner);
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Object() const { return *owner; }

  Vec3 LocalPosition() const { return localPosition; }
  void SetLocalPosition(Vec3 p);
  Vec3 Position() const;  // world
  void SetPosition(Vec3 world);

  // Degrees about z, read back in [0, 360).
  float LocalRotation() const { return NormalizeDegrees(localRotation); }
  void SetLocalRotation(float degrees);
  float Rotation() const;
  void SetRotation(float worldDegrees);

  Vec3 LocalScale() const { return localScale; }
  void SetLocalScale(Vec3 s);
  Vec3 LossyScale() const;  // product of the chain's scales

  Vec3 TransformPoint(Vec3 local) const;         // this object's local space to world
  Vec3 InverseTransformPoint(Vec3 world) const;  // world to this object's local space

  Transform* Parent() const { return parent; }
  // Keeps the world pose by default; the object becomes the new parent's last child. Null is the top
  // level of the scene.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children.size()); }
  Transform* GetChild(int index) const;
  Transform* LastChild() const { return children.empty() ? nullptr : children.back(); }
  const std::vector<Transform*>& Children() const { return children; }
  int SiblingIndex() const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  // Bumped on every pose or hierarchy change of this object (not of its ancestors): physics uses it to
  // tell when an object was moved through its transform. A new transform starts at a number no earlier
  // holder of its counter had, so a version remembered of a transform that is gone never matches.
  std::uint32_t Version() const { return *version; }
  // Where the version is kept: the counters of all transforms lie together in blocks of their own, so a
  // pass that checks many transforms' versions (TransformChain) reads those blocks, not the transforms.
  const std::uint32_t* VersionCounter() const { return version; }

  // Marks this transform as one the interface lays out (a RectTransform's): its pose changes are
  // counted in InterfaceMoves, so the layout runs again only after one of them moved.
  void WatchForLayout() { layoutWatched = true; }
  static std::uint64_t InterfaceMoves() { return interfaceMoves; }

 private:
  friend class World;
  friend class SceneObject;
  Vec3 ApplyLocal(Vec3 p) const;
  Vec3 InverseLocal(Vec3 p) const;
  // Every change of the pose or of the parent of this transform comes through here (the parent is
  // written elsewhere only for objects being created or destroyed).
  void Touch() {
    ++*version;
    if (layoutWatched) ++interfaceMoves;
  }

  SceneObject* owner;
  Transform* parent = nullptr;
  std::vector<Transform*> children;
  Vec3 localPosition;
  float localRotation = 0;
  Vec3 localScale = Vec3::One();
  std::uint32_t* version;
  bool layoutWatched = false;
  static inline std::uint64_t interfaceMoves = 0;
};

}  // namespace engine
