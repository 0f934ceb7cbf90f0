// The contact sheet's key moments, watched in this process while the player plays every built
// surgery: the scenes' entries, each surgery's entry, its mini games, the steps its sparkle bursts
// mark and its report card once stamped; and a sheet with more moments than it holds keeps the ones a
// viewer misses most, spread over the run.
#include "hosts/desktop/record/ContactSheet.h"
#include "hosts/desktop/record/KeyMoments.h"
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/HeadlessGame.h"

#include "game/scenes/Report_Card.h"
#include "game/surgery/Surgeries.h"

#include "engine/core/Director.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
using record::Moment;
using Kind = record::Moment::Kind;

struct Watched
{
    Moment moment;
    bool stamped = false; // a report card's moment: its stamp had stopped and the store had it
};

// The report card over the running surgery, if one is there.
const game::Report_Card* cardShown()
{
    const engine::Scene* scene = engine::director().runningScene();
    if (!scene) return nullptr;
    for (const auto& layer : scene->children())
        for (const auto& child : layer->children())
            if (const auto* card = dynamic_cast<const game::Report_Card*>(child.get())) return card;
    return nullptr;
}

std::vector<Watched> playAndWatch(const std::string& surgery)
{
    autoplay::HeadlessGame game(MEDIPLUME_ASSETS_DIR, 11);
    engine::Random random(11);
    autoplay::AutoPlayer player(autoplay::PlayerConfig{{surgery}}, game.input(), random);
    record::KeyMoments moments;
    std::vector<Watched> seen;
    const int level = game::surgeryNamed(surgery)->level;
    while (player.step() && game.time() < 900)
    {
        game.tick();
        for (const Moment& m : moments.afterFrame())
        {
            const game::Report_Card* card = cardShown();
            const bool stamped = card && card->stamp && card->stamp->numberOfRunningActions() == 0 &&
                                 autoplay::SceneView::storeInteger(game::Report_Card::stampKey(level)) == 1;
            seen.push_back({m, stamped});
        }
    }
    EXPECT_TRUE(player.succeeded()) << player.report();
    for (const Moment& m : moments.atEnd())
        seen.push_back({m, false});
    return seen;
}

int count(const std::vector<Watched>& seen, Kind kind, const std::string& scene)
{
    return static_cast<int>(std::count_if(seen.begin(), seen.end(),
                                          [&](const Watched& w)
                                          { return w.moment.kind == kind && w.moment.scene == scene; }));
}

engine::ImageRGBA screen(int w, int h)
{
    engine::ImageRGBA image;
    image.width = w;
    image.height = h;
    image.pixels.assign(std::size_t(w) * std::size_t(h) * 4, 200);
    return image;
}
} // namespace

TEST(KeyMoments, EveryBuiltSurgeryShowsItsEntryMiniGamesStepsAndStampedCard)
{
    engine::setLogLevel(engine::LogLevel::Warning);
    const std::vector<std::string> surgeries = autoplay::playableSurgeries();
    ASSERT_FALSE(surgeries.empty());
    for (const std::string& name : surgeries)
    {
        SCOPED_TRACE(name);
        const std::string scene = game::surgeryNamed(name)->sceneClass;
        const std::vector<Watched> seen = playAndWatch(name);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().moment.kind, Kind::SceneEntry);
        EXPECT_EQ(seen.front().moment.scene, "Main_Screen");
        for (const char* menu : {"Character_Choose", "loading_add", "Level_Screen"})
            EXPECT_EQ(count(seen, Kind::SceneEntry, menu), 1) << menu;
        EXPECT_EQ(count(seen, Kind::SurgeryEntry, scene), 1);
        EXPECT_GE(count(seen, Kind::MiniGame, scene), 1);
        EXPECT_GE(count(seen, Kind::Step, scene), 3);
        // Back through the loading scene to the chooser: scenes seen again.
        EXPECT_GE(count(seen, Kind::SceneAgain, "Level_Screen"), 1);

        ASSERT_EQ(count(seen, Kind::ReportCard, scene), 1);
        const auto card = std::find_if(seen.begin(), seen.end(),
                                       [](const Watched& w) { return w.moment.kind == Kind::ReportCard; });
        EXPECT_TRUE(card->stamped) << "pictured at " << card->moment.time << " s";
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(),
                                   [](const Watched& a, const Watched& b)
                                   { return a.moment.time < b.moment.time; }));
    }
}

TEST(ContactSheet, AFullSheetKeepsWhatIsMissedMostAndSpreadsTheSteps)
{
    record::ContactSheet sheet;
    const engine::ImageRGBA shot = screen(1024, 768);
    double t = 0;
    auto add = [&](Kind kind, int n)
    {
        for (int i = 0; i < n; ++i)
            sheet.add(Moment{kind, t += 1, "Ear_Surgery", {}}, shot);
    };
    add(Kind::SceneEntry, 4);
    add(Kind::SurgeryEntry, 2);
    add(Kind::Step, 40); // a long stretch of steps: only some of them fit
    add(Kind::MiniGame, 3);
    add(Kind::SceneAgain, 6);
    add(Kind::ReportCard, 2);
    const std::vector<Moment> shown = sheet.moments();
    ASSERT_EQ(shown.size(), record::ContactSheet::kMaxTiles);
    auto kept = [&](Kind kind)
    { return std::count_if(shown.begin(), shown.end(), [&](const Moment& m) { return m.kind == kind; }); };
    EXPECT_EQ(kept(Kind::ReportCard), 2);
    EXPECT_EQ(kept(Kind::SurgeryEntry), 2);
    EXPECT_EQ(kept(Kind::MiniGame), 3);
    EXPECT_EQ(kept(Kind::SceneEntry), 4);
    EXPECT_EQ(kept(Kind::SceneAgain), 0);
    EXPECT_EQ(kept(Kind::Step), 13);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](const Moment& a, const Moment& b) { return a.time < b.time; }));
    // The steps that stay are spread over their stretch, never more than a few seconds apart.
    std::vector<double> steps;
    for (const Moment& m : shown)
        if (m.kind == Kind::Step) steps.push_back(m.time);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_LE(steps[i] - steps[i - 1], 4.0) << "after the step at " << steps[i - 1];

    // Four columns of tiles fitted into 320 × 320, six rows, each with its label under it.
    engine::fileUtils().setSearchPaths({MEDIPLUME_ASSETS_DIR});
    const std::string path = (std::filesystem::temp_directory_path() / "mediplume-sheet-test.png").string();
    std::string error;
    ASSERT_TRUE(sheet.write(path, &error)) << error;
    const auto size = engine::readPngSize(path, &error);
    std::filesystem::remove(path);
    ASSERT_TRUE(size) << error;
    EXPECT_EQ(size->width, 8 + 4 * (320 + 8));
    EXPECT_EQ(size->height, 8 + 6 * (240 + 28 + 8));
}
