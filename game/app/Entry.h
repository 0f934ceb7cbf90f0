#pragma once
// What a host needs from the game: its start-up object. The host has installed its services, search
// paths and frame size before it calls applicationDidFinishLaunching.
#include "engine/core/Application.h"

#include <memory>

namespace game
{

std::unique_ptr<engine::Application> createApplication();

} // namespace game
