// The game's start-up object, as the hosts make it.
#include "game/app/Entry.h"

#include "game/app/AppDelegate.h"

namespace game
{

std::unique_ptr<engine::Application> createApplication()
{
    return std::make_unique<AppDelegate>();
}

} // namespace game
