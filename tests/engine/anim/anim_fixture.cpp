/*
 * Exposes the probes' methods by name and registers both types under the names that scene files
 * use, so that an animation event can find and call them.
 */
#include "tests/engine/anim/anim_fixture.h"

#include "engine/scene/type_registry.h"

namespace animtest {

void Probe::Reflect(engine::TypeBuilder<Probe>& t) {
  t.Method("Ping", &Probe::Ping).Method("Say", &Probe::Say).Method("Count", &Probe::Count);
}
void OtherProbe::Reflect(engine::TypeBuilder<OtherProbe>& t) { t.Method("Ping", &OtherProbe::Ping); }

}  // namespace animtest

using animtest::OtherProbe;
using animtest::Probe;
PUTAWAY_REGISTER_COMPONENT_AS(Probe, "AnimProbe")
PUTAWAY_REGISTER_COMPONENT_AS(OtherProbe, "OtherAnimProbe")
