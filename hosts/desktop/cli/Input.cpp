/*
 * Passes input on to the director or the application, and writes it down first when a recorder is
 * set. Touches arrive either as design points or as view locations; the missing form is worked
 * out, the design point is recorded and the view location is queued, unless a covering ad has
 * claimed the finger. The recorder turns the director's frame counter into waits between commands,
 * so a recording keeps the frame on which each input acted.
 */
#include "hosts/desktop/cli/Input.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"

#include <cmath>

namespace desktop
{
using engine::TouchPhase;
using Kind = Command::Kind;

bool Recorder::open(const std::string& path, const std::string& header, std::string* error)
{
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_)
    {
        if (error) *error = "cannot write the recording " + path;
        return false;
    }
    // Waits are counted from the frame at which the recording was opened, not from frame 0.
    lastFrame_ = engine::director().frame();
    std::size_t start = 0;
    while (start < header.size())
    {
        // find gives npos on the last line, which min turns into the header's end. "a\nb" becomes
        // "# a" and "# b"; an empty header writes nothing.
        const std::size_t end = std::min(header.find('\n', start), header.size());
        line("# " + header.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

void Recorder::line(const std::string& text)
{
    out_ << text << '\n';
    out_.flush();
}

void Recorder::record(const Command& command)
{
    if (!out_.is_open() || finished_) return;
    // The script format has one command a line, so a line break inside the text would start a
    // false command on replay.
    if ((command.kind == Kind::Type || command.kind == Kind::Paste) &&
        command.text.find_first_of("\r\n") != std::string::npos)
    {
        engine::log(engine::LogLevel::Warning, "the recording cannot hold text with a line break; left out");
        return;
    }
    const long now = engine::director().frame();
    // Commands on the same frame get no wait between them. With the last one at frame 100 and this
    // one at 112, a wait of 12 frames is written first and lastFrame_ moves to 112.
    if (now > lastFrame_)
    {
        Command wait;
        wait.frames = now - lastFrame_;
        line(formatCommand(wait));
        lastFrame_ = now;
    }
    line(formatCommand(command));
}

void Recorder::finish()
{
    if (!out_.is_open() || finished_) return;
    Command quit;
    quit.kind = Kind::Quit;
    // Must come before finished_ is set, since record() drops everything after that.
    record(quit);
    finished_ = true;
    out_.close();
}

// Inverts the director's conversion by trial: it starts from convertToView and tries up to 8
// neighbouring floats on either side, keeping the one whose way back misses by least. It stops
// early on an exact hit; if there is none, the nearest candidate is returned.
engine::Vec2 InputPort::viewFor(engine::Vec2 point)
{
    const engine::Director& d = engine::director();
    const engine::Vec2 first = d.convertToView(point);
    // Rounding on the way there and back may miss the point by an ulp or two: look next door.
    auto search = [&](float start, auto toPoint, float target)
    {
        float best = start;
        float bestMiss = std::fabs(toPoint(start) - target);
        float down = start, up = start;
        for (int i = 0; i < 8 && bestMiss > 0; ++i)
        {
            down = std::nextafter(down, -INFINITY);
            up = std::nextafter(up, INFINITY);
            for (float v : {down, up})
                if (const float miss = std::fabs(toPoint(v) - target); miss < bestMiss)
                {
                    best = v;
                    bestMiss = miss;
                }
        }
        return best;
    };
    const float x = search(
        first.x,
        [&](float v) {
            return d.convertToGL({v, first.y}).x;
        },
        point.x);
    // The y search uses the x already found, so it tests the very pair that is returned.
    const float y = search(
        first.y,
        [&](float v) {
            return d.convertToGL({x, v}).y;
        },
        point.y);
    return {x, y};
}

void InputPort::touch(TouchPhase phase, engine::Vec2 point, int finger)
{
    deliver(phase, point, viewFor(point), finger);
}

void InputPort::touchInView(TouchPhase phase, engine::Vec2 view, int finger)
{
    deliver(phase, engine::director().convertToGL(view), view, finger);
}

void InputPort::deliver(TouchPhase phase, engine::Vec2 point, engine::Vec2 view, int finger)
{
    Command c;
    // The script has no cancel, so a cancelled touch is recorded as an up.
    c.kind = phase == TouchPhase::Began ? Kind::Down : phase == TouchPhase::Moved ? Kind::Move : Kind::Up;
    c.at = point;
    c.finger = finger;
    // Recorded before the ad is looked at, so taps that an ad swallows are in the recording too.
    record(c);

    // A full-screen ad takes the whole touch that begins on it.
    engine::Ads& ads = *engine::services().ads;
    if (phase == TouchPhase::Began && ads.isCovering())
    {
        ads.tap();
        toAd_.insert(finger);
        return;
    }
    // The finger belongs to the ad until it lifts, even if the ad has closed meanwhile. A finger
    // that was already down when the ad appeared is not in the set, so its moves and its end still
    // reach the game.
    if (toAd_.count(finger))
    {
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) toAd_.erase(finger);
        return;
    }
    engine::director().queueTouch(phase, finger, view);
}

void InputPort::keyBack()
{
    Command c;
    c.kind = Kind::KeyBack;
    record(c);
    engine::director().queueKeyRelease(engine::kKeyBack);
}

void InputPort::text(const std::string& utf8, bool perCharacter)
{
    if (utf8.empty()) return;
    Command c;
    c.kind = perCharacter ? Kind::Type : Kind::Paste;
    c.text = utf8;
    record(c);
    if (!perCharacter)
    {
        engine::director().queueText(utf8);
        return;
    }
    engine::director().queueTyping(utf8);
}

void InputPort::backspace()
{
    Command c;
    c.kind = Kind::Backspace;
    record(c);
    engine::director().queueBackspace();
}

void InputPort::enter()
{
    Command c;
    c.kind = Kind::Enter;
    record(c);
    engine::director().queueEnter();
}

void InputPort::background()
{
    if (background_) return;
    // Set before the application is told, so inBackground() already answers true during its
    // callback.
    background_ = true;
    Command c;
    c.kind = Kind::Background;
    record(c);
    if (app_) app_->applicationDidEnterBackground();
}

void InputPort::foreground()
{
    if (!background_) return;
    background_ = false;
    Command c;
    c.kind = Kind::Foreground;
    record(c);
    if (app_) app_->applicationWillEnterForeground();
}

} // namespace desktop
