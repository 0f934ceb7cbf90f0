// The game drawn frame by frame through the real renderer (headless EGL), as a window draws it: what
// the scenes hold, and a surgery's pictures let go once the game is back on the chooser. Skipped
// where no headless context can be made.
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/HeadlessGame.h"

#include "game/surgery/Surgeries.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/media/DrawStats.h"
#include "engine/render/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using engine::director;

// Every picture held now, by name.
std::map<std::string, std::size_t> held()
{
    std::map<std::string, std::size_t> out;
    for (const engine::HeldPicture& p : engine::heldPixels(100000).largest)
        out[p.name] = p.bytes;
    return out;
}

std::string sceneShown()
{
    const engine::Scene* s = director().runningScene();
    return s && !director().isTransitioning() ? s->mainLayerClass() : std::string();
}

} // namespace

TEST(GameDrawing, ASurgerysPicturesGoOnceTheGameIsBackOnTheChooser)
{
    engine::setLogLevel(engine::LogLevel::Warning);
    engine::HeadlessWindow screen;
    if (!screen.available()) GTEST_SKIP() << "no headless OpenGL ES context: " << screen.failure();
    const std::vector<std::string> playable = autoplay::playableSurgeries();
    ASSERT_FALSE(playable.empty()) << "no surgery is built with a way through it";
    const std::string surgery = playable.front();
    const game::SurgeryEntry* entry = game::surgeryNamed(surgery);
    ASSERT_NE(entry, nullptr);

    autoplay::HeadlessGame game(MEDIPLUME_ASSETS_DIR, 3);
    engine::Random random(3);
    autoplay::AutoPlayer player({{surgery}}, game.input(), random);
    std::map<std::string, std::size_t> onTheChooser, inTheSurgery;
    std::size_t chooserBytes = 0, surgeryPeak = 0;
    bool operated = false;
    auto frame = [&]
    {
        game.tick();
        ASSERT_TRUE(screen.draw(256, 192));
        const std::string scene = sceneShown();
        const std::size_t bytes = engine::heldPixels().bytes;
        if (scene == "Level_Screen" && !operated)
        {
            for (const auto& [name, b] : held())
                onTheChooser[name] = b;
            chooserBytes = std::max(chooserBytes, bytes);
        }
        if (scene == entry->sceneClass)
        {
            operated = true;
            for (const auto& [name, b] : held())
                inTheSurgery[name] = b;
            surgeryPeak = std::max(surgeryPeak, bytes);
        }
    };
    while (player.step())
        frame();
    ASSERT_TRUE(player.succeeded()) << player.report();
    for (int i = 0; i < 90; ++i) // past the chooser's fade in
        frame();
    ASSERT_EQ(sceneShown(), "Level_Screen");
    ASSERT_TRUE(operated);
    ASSERT_GT(chooserBytes, 0u);

    // What only the surgery showed is gone; what the chooser shows is back to its own.
    const std::map<std::string, std::size_t> now = held();
    int surgeryOnly = 0;
    for (const auto& [name, bytes] : inTheSurgery)
        if (!onTheChooser.contains(name))
        {
            ++surgeryOnly;
            EXPECT_FALSE(now.contains(name)) << name << " of the " << surgery << " is still held";
        }
    EXPECT_GT(surgeryOnly, 10) << "the surgery showed pictures of its own";
    const std::size_t after = engine::heldPixels().bytes;
    EXPECT_GT(surgeryPeak, after);
    EXPECT_LE(after, chooserBytes + chooserBytes / 10)
        << "the chooser holds " << after << " bytes, against " << chooserBytes << " before the surgery";
    EXPECT_GE(after, chooserBytes - chooserBytes / 10);
}
