#pragma once
// Seeded random input on whatever scene is running: taps, drags, several fingers at once, long
// presses, back presses and text, spaced over frames so the game can react to each.
#include "engine/core/Random.h"
#include "hosts/desktop/cli/Script.h"

#include <deque>
#include <optional>

namespace desktop
{

class Monkey
{
public:
    // `events` events drawn from a generator seeded with `seed`; points within the design window.
    Monkey(long events, std::uint32_t seed, engine::Size window = {1024, 768});

    // The next command to run, made one event at a time; nullopt when all events are out.
    std::optional<Command> next();
    long eventsLeft() const { return left_; }

private:
    void makeEvent();
    engine::Vec2 randomPoint();
    void add(Command c) { queue_.push_back(std::move(c)); }
    void wait(long frames);

    engine::Random random_;
    engine::Size window_;
    long left_;
    std::deque<Command> queue_;
};

} // namespace desktop
