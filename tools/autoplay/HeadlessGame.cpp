/*
 * Runs the game inside the calling process and lets an AutoPlayer drive it. Input is queued on the
 * shared director, and tick() advances that director by one fixed step. The director, services,
 * random generator and globals are process-wide, so keep one HeadlessGame alive at a time:
 * creating or destroying another resets them.
 */
#include "tools/autoplay/HeadlessGame.h"

#include "game/app/Entry.h"
#include "game/app/GameState.h"

#include "engine/core/Director.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Services.h"

namespace autoplay
{

void DirectInput::touch(engine::TouchPhase phase, engine::Vec2 point, int finger)
{
    // Players aim in design points; the queue is given view coordinates.
    engine::director().queueTouch(phase, finger, engine::director().convertToView(point));
}

void DirectInput::keyBack()
{
    engine::director().queueKeyRelease(engine::kKeyBack);
}

void DirectInput::type(const std::string& utf8)
{
    engine::director().queueTyping(utf8);
}

void DirectInput::backspace()
{
    engine::director().queueBackspace();
}

HeadlessGame::HeadlessGame(const std::string& assets, std::uint32_t seed)
{
    engine::Director& d = engine::director();
    d.reset();
    engine::clearWarnings();
    engine::resetServicesForTest();
    // Services read engine time, so their clock moves with the ticks, not the wall clock.
    engine::setServiceClock([] { return engine::director().time(); });
    engine::sharedRandom().reseed(seed);
    engine::fileUtils().setSearchPaths({assets});
    game::globals().reset();
    d.setFrameSize({1024, 768});
    app_ = game::createApplication();
    app_->applicationDidFinishLaunching();
}

HeadlessGame::~HeadlessGame()
{
    // The director is reset while the application still exists; the globals go last.
    engine::director().reset();
    app_.reset();
    game::globals().reset();
}

void HeadlessGame::tick()
{
    engine::director().tick(engine::Director::kFrameStep);
}

double HeadlessGame::time() const
{
    return engine::director().time();
}

PlayResult playToEnd(HeadlessGame& game, const PlayerConfig& config, std::uint32_t playerSeed,
                     double maxSeconds)
{
    engine::Random random(playerSeed);
    AutoPlayer player(config, game.input(), random);
    PlayResult r;
    const double start = game.time();
    // Stepping before ticking queues the player's input ahead of the frame.
    while (game.time() - start < maxSeconds)
    {
        if (!player.step())
        {
            r.finished = true;
            break;
        }
        game.tick();
    }
    // A timeout leaves finished false, so it never counts as success.
    r.succeeded = r.finished && player.succeeded();
    r.report = player.report();
    r.engineSeconds = game.time() - start;
    return r;
}

} // namespace autoplay
