#pragma once
// A widget that reaches up into the screen, and names a header without its floor.
#include "screen/panel.h"
#include "panel.h"
