/*
 * Registers Recorder, so that scene files can name it as a component type.
 */
#include "recorder.h"

PUTAWAY_REGISTER_COMPONENT(Recorder)
