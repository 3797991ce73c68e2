#pragma once
// The actions moved onto the scene floor (they move and swap pictures of nodes); this path stays.
#include "engine/scene/Actions.h"
