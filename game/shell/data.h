// The play counter: how many times the player has left or restarted a level through the win or the
// settings panel since the first press of the main menu's play button. The level select and the
// level HUD pace advertisements by it. Its object lives for the rest of the run; its existence also
// tells the main menu that the player has been past it before.
#pragma once

#include "engine/core/component.h"
#include "engine/scene/type_registry.h"

namespace engine {
class World;
}

class Data : public engine::Component {
 public:
  int NumberPlay() const { return numberPlay; }
  void NumberPlay(int value) { numberPlay = value; }

  void OnCreate() override;

  static void Reflect(engine::TypeBuilder<Data>& t) { t.Field("NumberPlay", &Data::numberPlay); }

 private:
  int numberPlay = 0;
};

// The main menu's play button: makes the "Data" object (named and tagged "Data") with a counter at 0,
// unless one exists, which then keeps its value. Returns the counter (null only if an object tagged
// "Data" exists without one).
Data* CreatePlayCounter(engine::World& world);
