/*
 * Gives the probe's recording methods the names that scene bindings call, and registers it as
 * "UiProbe".
 */
#include "tests/engine/ui/ui_fixture.h"

#include "engine/scene/type_registry.h"

namespace uitest {

void Probe::Reflect(engine::TypeBuilder<Probe>& t) {
  t.Method("Hit", &Probe::Hit).Method("Count", &Probe::Count).Method("Flag", &Probe::Flag).Method("Ping", &Probe::Ping);
}

}  // namespace uitest

using uitest::Probe;
PUTAWAY_REGISTER_COMPONENT_AS(Probe, "UiProbe")
