/*
 * Registers the component that holds the level select's card count.
 */
#include "game/shell/select_level_model.h"

PUTAWAY_REGISTER_COMPONENT(SelectLevelModel)
