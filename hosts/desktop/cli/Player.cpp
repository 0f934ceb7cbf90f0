/*
 * Holds one process-wide player factory in a function-local static, empty until something sets it.
 */
#include "hosts/desktop/cli/Player.h"

namespace desktop
{
namespace
{
PlayerFactory& factory()
{
    static PlayerFactory f;
    return f;
}
} // namespace

void setPlayerFactory(PlayerFactory f)
{
    factory() = std::move(f);
}

const PlayerFactory& playerFactory()
{
    return factory();
}

} // namespace desktop
