/*
 * Keeps one play counter across scene loads, found again by its tag.
 */
#include "game/shell/data.h"

#include "engine/core/world.h"
#include "game/shell/constanst.h"

void Data::OnCreate() { GetWorld().MarkPersistent(Object()); }

Data* CreatePlayCounter(engine::World& world) {
  // A counter already there is returned untouched, so a later call does not reset its number.
  if (engine::SceneObject* existing = world.FindWithTag(Constanst::Data)) return existing->GetComponent<Data>();
  engine::SceneObject& object = world.CreateObject(Constanst::Data);
  object.SetTag(Constanst::Data);
  Data& data = object.AddComponent<Data>();
  data.NumberPlay(0);
  return &data;
}

PUTAWAY_REGISTER_COMPONENT_AS(Data, "Data")
