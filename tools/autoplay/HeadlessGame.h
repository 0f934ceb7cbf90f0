#pragma once
// The whole game in this process with no window: a clean engine, the generated asset pack, the game
// launched on its title, and input queued straight to the director. What the tests and benchmarks
// play on when they need no separate program.
#include "tools/autoplay/AutoPlayer.h"

#include "engine/core/Application.h"

#include <cstdint>
#include <memory>
#include <string>

namespace autoplay
{

// Input queued to the director at design points, as the desktop host's own does.
class DirectInput : public Input
{
public:
    void touch(engine::TouchPhase phase, engine::Vec2 point, int finger) override;
    void keyBack() override;
    void type(const std::string& utf8) override;
    void backspace() override;
};

class HeadlessGame
{
public:
    // `assets` is searched for the game's files; the shared generator starts from `seed`.
    HeadlessGame(const std::string& assets, std::uint32_t seed);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Input& input() { return input_; }
    // One 1/60 s frame.
    void tick();
    double time() const;

private:
    DirectInput input_;
    std::unique_ptr<engine::Application> app_;
};

struct PlayResult
{
    bool finished = false; // the player said it was done (or failed) before the time ran out
    bool succeeded = false;
    std::string report;
    double engineSeconds = 0;
};

// Plays `config` on `game` to the end, or for at most `maxSeconds` of engine time.
PlayResult playToEnd(HeadlessGame& game, const PlayerConfig& config, std::uint32_t playerSeed,
                     double maxSeconds = 3600);

} // namespace autoplay
