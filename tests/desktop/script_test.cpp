// The script reader: every command and its defaults, comments and quoting, bad lines refused with
// their line number, and the writer's lines reading back as the same commands.
#include "hosts/desktop/cli/Script.h"

#include <gtest/gtest.h>

using desktop::Command;
using desktop::parseScript;
using Kind = Command::Kind;

namespace
{
// Parses a script of one line and hands back its one command, so a test can check a field in
// place. The checks here are EXPECTs, which don't stop the test, so a refused line still gets as
// far as the return.
Command only(const std::string& line)
{
    auto parsed = parseScript(line);
    EXPECT_FALSE(parsed.error) << line << ": " << (parsed.error ? parsed.error->text() : "");
    EXPECT_EQ(parsed.commands.size(), 1u) << line;
    // front() on an empty vector is undefined behaviour, so a line that gave no command yields a
    // default Command and the caller's own checks fail normally.
    return parsed.commands.empty() ? Command{} : parsed.commands.front();
}
} // namespace

TEST(Script, ReadsEveryCommandWithItsDefaults)
{
    const auto parsed = parseScript("# a comment\n"
                                    "\n"
                                    "wait 1.5\n"
                                    "tap 10 20   # trailing comment\n"
                                    "down 1 2\n"
                                    "move 3.5 -4 2\n"
                                    "up 5 6 2\n"
                                    "drag 0 0 100 50 0.25\n"
                                    "key back\n"
                                    "type hello world\n"
                                    "paste \"  padded  \"\n"
                                    "enter\n"
                                    "backspace\n"
                                    "background\n"
                                    "foreground\n"
                                    "dump out.json\n"
                                    "screenshot \"my shot.png\"\n"
                                    "quit\r\n");
    ASSERT_FALSE(parsed.error) << parsed.error->text();
    const auto& c = parsed.commands;
    // Eighteen lines less the comment and the blank one: neither makes a command.
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    // Waits are given in seconds and kept in frames, 60 to the second: 1.5 s is 90.
    EXPECT_EQ(c[0].frames, 90);
    // Lines count from 1 and include the comment and the blank line before this one.
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, Kind::Tap);
    EXPECT_EQ(c[1].at, engine::Vec2(10, 20));
    // "down 1 2" names no finger, so it gets finger 0.
    EXPECT_EQ(c[2].finger, 0);
    EXPECT_EQ(c[3].kind, Kind::Move);
    EXPECT_EQ(c[3].at, engine::Vec2(3.5f, -4));
    EXPECT_EQ(c[3].finger, 2);
    EXPECT_EQ(c[5].kind, Kind::Drag);
    EXPECT_EQ(c[5].to, engine::Vec2(100, 50));
    // 0.25 s at 60 frames a second.
    EXPECT_EQ(c[5].frames, 15);
    EXPECT_EQ(c[6].kind, Kind::KeyBack);
    EXPECT_EQ(c[7].text, "hello world");
    EXPECT_EQ(c[8].text, "  padded  ");
    EXPECT_EQ(c[13].text, "out.json");
    EXPECT_EQ(c[14].text, "my shot.png");
    // The last line ends in \r\n; the carriage return must not become part of the word.
    EXPECT_EQ(c.back().kind, Kind::Quit);
}

TEST(Script, WaitsRoundToWholeFramesAndDragsTakeAtLeastOne)
{
    EXPECT_EQ(only("wait 0").frames, 0);
    // 0.48 of a frame, which rounds down to none.
    EXPECT_EQ(only("wait 0.008").frames, 0);
    EXPECT_EQ(only("wait 0.0084").frames, 1); // 0.504 frames rounds up
    EXPECT_EQ(only("wait 2").frames, 120);
    // Unlike a wait, a drag of no length still takes one frame.
    EXPECT_EQ(only("drag 0 0 1 1 0").frames, 1);
}

TEST(Script, TextKeepsHashesAndInnerQuotes)
{
    // Unquoted text runs to the end of the line, so a # in it starts no comment, as it does after
    // a tap's numbers.
    EXPECT_EQ(only("type a # b").text, "a # b");
    // Inner quotes need no escaping: the text goes on to the last quote before the comment.
    EXPECT_EQ(only("type \"say \"hi\"\" # comment").text, "say \"hi\"");
    // One quoted space counts as text, while empty quotes are refused in the cases below.
    EXPECT_EQ(only("paste \" \"").text, " ");
    EXPECT_EQ(only("type Zoë").text, "Zoë");
}

TEST(Script, BadLinesAreRefusedWithTheirLineNumber)
{
    struct Case
    {
        const char* script;
        int line;
        // A piece of the expected message, not the whole of it.
        const char* says;
    };
    const Case cases[] = {
        {"wait 1\nfly 1 2", 2, "unknown command 'fly'"},
        {"tap 1", 1, "missing Y"},
        {"tap x 2", 1, "X must be a number"},
        {"tap 1 2 3", 1, "unexpected '3'"},
        {"down 1 2 -1", 1, "finger"},
        {"down 1 2 64", 1, "finger"},
        {"up 1 2 1.5", 1, "finger"},
        {"wait", 1, "missing the seconds"},
        {"wait -1", 1, "seconds must be"},
        {"wait nan", 1, "seconds must be"},
        {"wait inf", 1, "seconds must be"},
        {"wait 1e7", 1, "seconds must be"},
        {"tap 1e30 5", 1, "X must be"},
        {"drag 1 2 3 4", 1, "missing the seconds"},
        {"key", 1, "key needs"},
        {"key home", 1, "unknown key 'home'"},
        {"type", 1, "type needs the text"},
        {"paste \"\"", 1, "paste needs the text"},
        {"type \"open", 1, "no closing double quote"},
        {"type \"a\" b", 1, "after the quoted text"},
        {"dump", 1, "dump needs a file name"},
        {"screenshot \"a.png", 1, "no closing double quote"},
        {"enter now", 1, "unexpected 'now'"},
        {"\n\nbackground\nwait 1", 4, "background"},
        {"background\ntap 1 1", 2, "background"},
        {"background\ndrag 1 1 2 2 1", 2, "background"},
        {"quit\ntap 1 1", 2, "after the quit on line 1"},
        {"fly\x01", 1, "\\x01"},
    };
    for (const Case& c : cases)
    {
        const auto parsed = parseScript(c.script);
        // Has to stop the test on failure, as the next lines dereference the error.
        ASSERT_TRUE(parsed.error) << c.script;
        EXPECT_EQ(parsed.error->line, c.line) << c.script;
        EXPECT_NE(parsed.error->message.find(c.says), std::string::npos)
            << c.script << " → " << parsed.error->message;
        // rfind from position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(parsed.error->text().rfind("script:" + std::to_string(c.line) + ": ", 0), 0u);
        // One bad line discards the good ones too: the first case has a valid "wait 1" before its
        // error.
        EXPECT_TRUE(parsed.commands.empty());
    }
}

TEST(Script, BackgroundThenForegroundAllowsWaitsAgain)
{
    // A back key is accepted in the background, where a wait is not.
    const auto parsed = parseScript("background\nkey back\nforeground\nwait 1");
    EXPECT_FALSE(parsed.error);
    EXPECT_EQ(parsed.commands.size(), 4u);
}

TEST(Script, WrittenLinesReadBackAsTheSameCommands)
{
    std::vector<Command> commands;
    auto add = [&](Kind kind, engine::Vec2 at = {}, int finger = 0, std::string text = {}, long frames = 0)
    {
        Command c;
        c.kind = kind;
        c.at = at;
        // The end point is the start with its coordinates swapped, so a drag from (1, 2) goes to
        // (2, 1) and a mix-up of the two points or axes shows.
        c.to = {at.y, at.x};
        c.finger = finger;
        c.text = std::move(text);
        c.frames = frames;
        commands.push_back(c);
    };
    add(Kind::Wait, {}, 0, {}, 1);
    // The line holds seconds, about 131.98333 here, so it needs enough digits to round back to the
    // same frame.
    add(Kind::Wait, {}, 0, {}, 7919);
    add(Kind::Down, {116.66667f, 0.1f}, 3);
    // 63 is the highest finger the reader takes; 64 is refused above. The coordinates test that
    // very small and many-digit floats survive being written as text.
    add(Kind::Move, {-0.000001f, 767.99994f}, 63);
    add(Kind::Up, {1e6f, 3.14159274f});
    add(Kind::Tap, {512, 384});
    add(Kind::Drag, {1, 2}, 0, {}, 37);
    add(Kind::KeyBack);
    // Outer spaces, inner quotes and a # all have to come back unchanged.
    add(Kind::Type, {}, 0, "  say \"hi\" # not a comment ");
    add(Kind::Paste, {}, 0, "\"");
    add(Kind::Enter);
    add(Kind::Backspace);
    // Foreground follows at once and Quit comes last because the reader would refuse the joined
    // script in some other orders.
    add(Kind::Background);
    add(Kind::Foreground);
    add(Kind::Dump, {}, 0, "a file.json");
    add(Kind::Screenshot, {}, 0, "s.png");
    add(Kind::Quit);

    std::string text;
    for (const Command& c : commands)
        text += desktop::formatCommand(c) + "\n";
    const auto parsed = parseScript(text);
    ASSERT_FALSE(parsed.error) << parsed.error->text() << "\n" << text;
    // Stops on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(parsed.commands.size(), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i)
    {
        const Command &a = commands[i], &b = parsed.commands[i];
        SCOPED_TRACE(desktop::formatCommand(a));
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.frames, b.frames);
        // Position and finger are compared just for the pointer commands.
        if (a.kind == Kind::Down || a.kind == Kind::Move || a.kind == Kind::Up || a.kind == Kind::Tap ||
            a.kind == Kind::Drag)
        {
            EXPECT_EQ(a.at, b.at);
            EXPECT_EQ(a.finger, b.finger);
        }
        if (a.kind == Kind::Drag)
        {
            EXPECT_EQ(a.to, b.to);
        }
    }
}
