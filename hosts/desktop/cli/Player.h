#pragma once
// The hook for the built-in player of --autoplay. The host calls the player between frames, once a
// frame, after the script and the monkey are done, until it says it has finished.
#include "engine/core/Random.h"
#include "hosts/desktop/cli/Input.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktop
{

struct PlayerContext
{
    // The surgeries to play, in order, by name ("ear", "mouth", "eye", "nose"); empty for every
    // surgery that is built.
    std::vector<std::string> surgeries;
    // Where the player's touches, keys and text go: the same path as the window's and the script's,
    // so --record captures them and a covering ad takes its taps.
    InputPort& input;
    // The player's own random numbers, seeded from --seed (the game's shared generator is left alone).
    engine::Random& random;
};

class Player
{
public:
    virtual ~Player() = default;
    // Acts between two frames: reads the running scene (engine::director(), engine::dumpState())
    // and queues input through the context's InputPort. Returns false once it has finished; it is
    // not called again after that. A headless run ends then.
    virtual bool step() = 0;
    // The program's exit status for a run that played to the end (0: all went well); asked once
    // step() has returned false.
    virtual int exitStatus() const { return 0; }
    // What it tells once it has finished (the host prints it then); empty for nothing.
    virtual std::string report() const { return {}; }
};

// Makes the player for a run; null when it cannot play what was asked (it says why on the log).
using PlayerFactory = std::function<std::unique_ptr<Player>(const PlayerContext&)>;

// The factory the host uses; until one is set there is no player and --autoplay is refused.
void setPlayerFactory(PlayerFactory factory);
const PlayerFactory& playerFactory();

// Provided by the autoplay library (target mediplume_autoplay): sets the factory. The program calls
// it at start.
void installAutoplayPlayer();

} // namespace desktop
