#pragma once
// Render targets are nodes and live on the scene floor; this path stays.
#include "engine/scene/RenderTexture.h"
