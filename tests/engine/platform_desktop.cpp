// The desktop services: the data folder by the XDG rules, SDL audio with and without a device, and
// the browser launcher, which must get the address as one argument and never through a shell.

#include "engine/core/Log.h"
#include "engine/platform/FileStore.h"
#include "hosts/desktop/services/DataDir.h"
#include "hosts/desktop/services/DesktopServices.h"
#include "hosts/desktop/services/DesktopUrlOpener.h"
#include "hosts/desktop/services/SdlAudio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv
{
public:
    // A null value removes the variable, which is not the same as setting it to an empty string.
    // The name is kept as a pointer, so it must outlive the object; string literals do.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // Copied into a string at once, because the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that did not exist before is removed again and not left behind empty.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() /
                 ("mediplume-desktop-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::resetServicesForTest();
        engine::clearWarnings();
        // Debug lines have to reach the sink, since one test counts a message at that level.
        engine::setLogLevel(engine::LogLevel::Debug);
        engine::setLogSink(
            [this](engine::LogLevel level, std::string_view text) {
                lines.push_back({level, std::string(text)});
            });
    }
    void TearDown() override
    {
        // The sink holds this fixture's address, so it has to go before the fixture does. A later
        // log line would otherwise write into a destroyed list.
        engine::setLogSink({});
        engine::setLogLevel(engine::LogLevel::Info);
        engine::clearWarnings();
        engine::resetServicesForTest();
        fs::remove_all(folder);
    }

    // Counts log lines of exactly this level. An empty part matches every text, so count(level,
    // "") is the total for the level.
    int count(engine::LogLevel level, const std::string& part) const
    {
        int n = 0;
        for (const auto& [l, text] : lines)
            n += l == level && text.find(part) != std::string::npos;
        return n;
    }

    // A file that is missing reads as an empty string.
    std::string read(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A short silent PCM WAV, which SDL_mixer loads as music and as an effect.
    fs::path writeWav(const std::string& name) const
    {
        // One channel of 16-bit samples: 2205 of them at 22050 a second last 0.1 s and take 4410
        // bytes.
        const std::uint32_t rate = 22050, samples = 2205, bytes = samples * 2;
        std::string wav = "RIFF";
        // WAV numbers are little-endian. Shifting the bytes out lowest first gives that order on
        // any machine: 4446 becomes 5e 11 00 00.
        const auto u32 = [&](std::uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                wav += static_cast<char>((v >> (8 * i)) & 0xff);
        };
        const auto u16 = [&](std::uint16_t v)
        {
            wav += static_cast<char>(v & 0xff);
            wav += static_cast<char>(v >> 8);
        };
        // The RIFF size leaves out its own first 8 bytes: 36 for the rest of the headers plus 4410
        // of samples is 4446.
        u32(36 + bytes);
        wav += "WAVEfmt ";
        // In order: format block size, PCM, one channel, sample rate, bytes a second, bytes a
        // sample frame, bits a sample.
        u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
        wav += "data";
        u32(bytes);
        wav.append(bytes, '\0');
        const auto path = folder / name;
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << wav;
        return path;
    }

    fs::path folder;
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
};

// The same requests, for a service and for a plain recording one.
template <typename AudioT> void playAScene(AudioT& audio)
{
    audio.playMusic("Background_Music_07.mp3", true);
    audio.setMusicVolume(0.2);
    audio.playEffect("tap button.mp3");
    // The returned number is what stopEffect needs later, so both kinds of service must hand out
    // numbers in the same way for their records to agree.
    const unsigned drill = audio.playEffect("drill.mp3", true, 1.3, 0.5, 0.7);
    audio.playEffect("pan left.wav", false, 1, -1, 1);
    audio.stopEffect(drill);
    audio.pauseMusic();
    audio.setEffectsVolume(0);
    audio.resumeMusic();
    audio.stopAllEffects();
}
} // namespace

TEST_F(DesktopTest, TheDataFolderFollowsTheXdgRules)
{
    const struct
    {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/home", "/home/ann", "/data/home/mediplume"},
        {"relative/ignored", "/home/ann", "/home/ann/.local/share/mediplume"},
        {"", "/home/ann", "/home/ann/.local/share/mediplume"},
        {nullptr, "/home/bob", "/home/bob/.local/share/mediplume"},
    };
    for (const auto& c : cases)
    {
        // Declared inside the loop, so each case starts from the real environment. A relative or
        // empty XDG_DATA_HOME counts as unset and leads to the folder under HOME.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(desktop::defaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr); // from the password database
    // The account's home differs between machines, so only the last part of the path and its being
    // absolute can be checked.
    EXPECT_EQ(desktop::defaultDataDir().filename(), "mediplume");
    EXPECT_TRUE(desktop::defaultDataDir().is_absolute());
}

TEST_F(DesktopTest, WithoutAnAudioDeviceTheGameRunsSilentWithOneWarning)
{
    // Has to come before the audio object, because SDL reads the driver's name when audio starts.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    desktop::SdlAudio audio;
    EXPECT_FALSE(audio.hasDevice());
    playAScene(audio);
    engine::RecordingAudio expected;
    playAScene(expected);
    // The record must be the same as with a plain recording service, so what the game asked for
    // does not depend on the hardware.
    EXPECT_EQ(audio.toJson(), expected.toJson());
    // The first count takes in all warnings and the second only the one about the device. Both
    // being 1 means that none of the later requests warned again.
    EXPECT_EQ(count(engine::LogLevel::Warning, ""), 1);
    EXPECT_EQ(count(engine::LogLevel::Warning, "no audio device"), 1);
}

TEST_F(DesktopTest, WithADeviceSoundsPlayAndMissingFilesAreWarnedOnce)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const fs::path wav = writeWav("beep.wav");
    // Sends each name to the one silent WAV, except missing.mp3, whose path has no file behind it.
    desktop::SdlAudio audio([&](const std::string& name)
                            { return name == "missing.mp3" ? (folder / name).string() : wav.string(); });
    ASSERT_TRUE(audio.hasDevice()) << (lines.empty() ? "" : lines[0].second);
    playAScene(audio);
    engine::RecordingAudio expected;
    playAScene(expected);
    EXPECT_EQ(audio.toJson(), expected.toJson());
    // Of the three effects only the drill asks for 1.3 as its third argument, and it causes the
    // single debug line.
    EXPECT_EQ(count(engine::LogLevel::Debug, "pitch"), 1);

    for (int i = 0; i < 40; ++i) // more than there are channels: the extra ones are skipped
        audio.playEffect("beep.wav", true);
    // The scene used numbers 1 to 3 and the loop 4 to 43. Getting 44 shows that skipped and failed
    // effects use up a number too.
    EXPECT_EQ(audio.playEffect("missing.mp3"), 44u);
    audio.playEffect("missing.mp3");
    audio.playMusic("missing.mp3", false);
    EXPECT_TRUE(audio.isMusicPlaying()); // the game's view: it asked for music
    // Three requests failed but there are two warnings: the repeated effect adds none, while the
    // music gets its own.
    EXPECT_EQ(engine::warnings().size(), 2u);
    for (const auto& w : engine::warnings())
        EXPECT_NE(w.text.find("missing.mp3"), std::string::npos) << w.text;
}

TEST_F(DesktopTest, TheBrowserGetsTheAddressAsOneArgumentWithNoShell)
{
    const fs::path launcher = folder / "launcher.sh";
    // Writes the number of arguments and then each one on its own line. The stream must be closed
    // before the script is run, as Linux refuses to execute a file that is still open for writing.
    std::ofstream(launcher) << "#!/bin/sh\n"
                               "out=\"$(dirname \"$0\")/args.txt\"\n"
                               "printf '%s\\n' \"$#\" > \"$out\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n";
    fs::permissions(launcher, fs::perms::owner_all);
    const fs::path marker = folder / "pwned";
    // The address holds a space, $(...), backticks, a semicolon and a pipe. If a shell ever read
    // it, one of the touch commands would create the marker file.
    const std::string url = "https://example.org/a b?q=$(touch " + marker.string() + ")&x=`touch " +
                            marker.string() + "`;touch " + marker.string() + " | cat";

    desktop::DesktopUrlOpener opener(launcher.string());
    // Only the scheme is wrong here; in the next call the text would look like an option to the
    // launcher.
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_FALSE(opener.open("-h"));
    // The launcher is a process of its own. Without the wait, a missing args.txt could just mean
    // that it had not been written yet.
    opener.waitForLaunchers();
    EXPECT_FALSE(fs::exists(folder / "args.txt")); // refused before anything ran

    EXPECT_TRUE(opener.open(url));
    opener.waitForLaunchers();
    // The leading 1 proves that the spaces did not split the address, and the rest that it arrived
    // unchanged.
    EXPECT_EQ(read(folder / "args.txt"), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(marker));
    // The two refused addresses are not in the record.
    ASSERT_EQ(opener.record().urls().size(), 1u);
    EXPECT_EQ(opener.record().urls()[0].url, url);
}

TEST_F(DesktopTest, AMissingLauncherIsLoggedNotFatal)
{
    desktop::DesktopUrlOpener opener((folder / "no-such-launcher").string());
    // The failure to start has to come back to the caller as false, besides being logged.
    EXPECT_FALSE(opener.open("https://example.org"));
    EXPECT_EQ(count(engine::LogLevel::Warning, "could not start"), 1);
}

TEST_F(DesktopTest, HeadlessDesktopServicesKeepTheStoreInTheDataFolderAndRecordTheRest)
{
    desktop::DesktopServiceOptions options;
    options.headless = true;
    options.dataDir = folder / "data";
    options.ads = "simulated";
    engine::installServices(desktop::makeDesktopServices(options));
    auto& s = engine::services();
    s.store->setInteger("stamp_good1", 1);
    // The next line opens a second store on the same folder, which can only see what has reached
    // the disk.
    s.store->flush();
    EXPECT_EQ(engine::FileStore(options.dataDir).getInteger("stamp_good1"), 1);
    s.ads->cache("gameover");
    // Shows that the "simulated" option took effect: with "none" no placement is ever available.
    EXPECT_TRUE(s.ads->isAvailable("gameover"));
    s.messageBox->show("Please enter your age", "Age");
    s.urlOpener->open("https://example.org");
    s.audio->playEffect("tap button.mp3");
    const auto dump = engine::servicesToJson();
    EXPECT_EQ(dump["message_boxes"].size(), 1u);
    EXPECT_EQ(dump["urls"].size(), 1u);
    EXPECT_EQ(dump["audio"]["effects"].size(), 1u);
    // Choosing headless services is a normal setup, so it must not warn, not even about audio.
    EXPECT_EQ(count(engine::LogLevel::Warning, ""), 0);
}
