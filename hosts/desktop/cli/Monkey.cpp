/*
 * Turns a seeded random sequence into script commands. Callers draw commands one by one; when the
 * queue is empty, one more event is made, which may fill it with a whole gesture and always ends
 * in a pause. What comes out depends on the seed, the window size and the order of the random
 * draws, so adding or moving a draw changes every later event of a given seed.
 */
#include "hosts/desktop/cli/Monkey.h"

namespace desktop
{
using Kind = Command::Kind;

namespace
{
// What a child might type into the name and age fields, including letters that take two bytes.
const char* const kWords[] = {"Mia", "Leo", "Zoë", "Ana", "7", "12", "Jürgen", "Kai ", "  ", "Ōma", "x"};

Command at(Kind kind, engine::Vec2 p, int finger = 0)
{
    Command c;
    c.kind = kind;
    c.at = p;
    c.finger = finger;
    return c;
}
} // namespace

Monkey::Monkey(long events, std::uint32_t seed, engine::Size window)
    : random_(seed ^ 0x6d6f6e6bu), window_(window), left_(events)
{
}

std::optional<Command> Monkey::next()
{
    // An event is made only once the queue has run dry. left_ therefore counts events not yet
    // made, and can be 0 while commands of the last one are still waiting.
    if (queue_.empty() && left_ > 0)
    {
        --left_;
        makeEvent();
    }
    if (queue_.empty()) return std::nullopt;
    Command c = std::move(queue_.front());
    queue_.pop_front();
    return c;
}

engine::Vec2 Monkey::randomPoint()
{
    // At least 1, so that the range 0 to w - 1 is never empty; a width of 1024 gives x from 0 to
    // 1023. The braces below evaluate left to right, so x is drawn before y with any compiler.
    const int w = std::max(1, static_cast<int>(window_.width));
    const int h = std::max(1, static_cast<int>(window_.height));
    return {static_cast<float>(random_.uniformInt(0, w - 1)),
            static_cast<float>(random_.uniformInt(0, h - 1))};
}

void Monkey::wait(long frames)
{
    Command c;
    c.kind = Kind::Wait;
    c.frames = frames;
    add(c);
}

void Monkey::makeEvent()
{
    // The limits add up: of 100 rolls 35 are taps, 20 drags, 12 several fingers, 8 long presses,
    // 10 the back key and 15 text.
    const int roll = random_.uniformInt(0, 99);
    if (roll < 35) // a tap
    {
        Command c = at(Kind::Tap, randomPoint());
        add(c);
    }
    else if (roll < 55) // a drag
    {
        Command c = at(Kind::Drag, randomPoint());
        c.to = randomPoint();
        c.frames = random_.uniformInt(6, 60);
        add(c);
    }
    else if (roll < 67) // two or three fingers at once, each moving its own way
    {
        const int fingers = random_.uniformInt(2, 3);
        std::vector<engine::Vec2> from, to;
        for (int f = 0; f < fingers; ++f)
        {
            from.push_back(randomPoint());
            to.push_back(randomPoint());
            add(at(Kind::Down, from.back(), f));
        }
        const int steps = random_.uniformInt(3, 30);
        for (int s = 1; s <= steps; ++s)
        {
            wait(1);
            // Moves each finger along a straight line in equal parts: with 4 steps k is 0.25, 0.5,
            // 0.75 and 1. The last move thus reaches to[f], where the finger is lifted one frame
            // later.
            const float k = static_cast<float>(s) / static_cast<float>(steps);
            for (int f = 0; f < fingers; ++f)
                add(at(Kind::Move, from[f] + (to[f] - from[f]) * k, f));
        }
        wait(1);
        for (int f = 0; f < fingers; ++f)
            add(at(Kind::Up, to[f], f));
    }
    else if (roll < 75) // a long press
    {
        const engine::Vec2 p = randomPoint();
        add(at(Kind::Down, p));
        wait(random_.uniformInt(20, 70));
        add(at(Kind::Up, p));
    }
    else if (roll < 85) // the back key
    {
        Command c;
        c.kind = Kind::KeyBack;
        add(c);
    }
    else // text: typed or pasted, sometimes rubbed out or finished with Enter
    {
        Command c;
        // One in four is a paste, the rest is typing.
        c.kind = random_.uniformInt(0, 3) == 0 ? Kind::Paste : Kind::Type;
        c.text = kWords[random_.uniformInt(0, static_cast<int>(std::size(kWords)) - 1)];
        add(c);
        // 1 adds a backspace and 2 an Enter; 0 and 3 leave the text as it is, so half the texts
        // get no key after them.
        const int after = random_.uniformInt(0, 3);
        if (after == 1 || after == 2)
        {
            Command key;
            key.kind = after == 1 ? Kind::Backspace : Kind::Enter;
            add(key);
        }
    }
    // Follows every kind of event, so two gestures are at least 3 frames apart.
    wait(random_.uniformInt(3, 40));
}

} // namespace desktop
