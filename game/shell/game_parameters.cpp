/*
 * Marks its object persistent on start, so the level number outlives scene loads.
 */
#include "game/shell/game_parameters.h"

#include "engine/core/world.h"

namespace Parameters {

void GameParameters::OnStart() { GetWorld().MarkPersistent(Object()); }

}  // namespace Parameters

PUTAWAY_REGISTER_COMPONENT_AS(Parameters::GameParameters, "GameParameters")
