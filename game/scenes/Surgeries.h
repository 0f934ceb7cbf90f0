#pragma once
// The surgery scene for a chosen level: 1 ear, 2 mouth, 3 eye, 4 nose. A surgery that is not built
// yet opens a stand-in. Null for any other level.
#include "engine/core/Scene.h"

namespace game
{

engine::Scene* surgeryScene(int level);

} // namespace game
