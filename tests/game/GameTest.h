#pragma once
// A clean engine and clean game-wide variables for each test, the generated asset pack on the search
// path (hit tests need the pictures' sizes), and readers for what a child would see and hear.
#include "game/app/GameState.h"
#include "game/app/Settings.h"
#include "game/patient/PatientRig.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The first line of a test of a button that acts at once in a build without the parental gate; in a
// build with it, gate_title_test.cpp and gate_settings_test.cpp test that button behind the gate.
#define SKIP_BEHIND_THE_PARENTAL_GATE()                                                                      \
    if (game::settings::parentalGate()) GTEST_SKIP() << "behind the parental gate in this build"

namespace gametest
{

// Ads whose "home" banner can be made available, with a height in frame pixels.
class BannerAds : public engine::RecordingAds
{
public:
    bool available = false;
    int height = 0;
    bool isAvailable(const std::string& placement) const override { return available && placement == "home"; }
    int bannerHeight(const std::string&) const override { return available ? height : 0; }
};

class GameTest : public ::testing::Test
{
protected:
    GameTest()
    {
        engine::fileUtils().setSearchPaths({MEDIPLUME_ASSETS_DIR});
        game::globals().reset();
    }
    ~GameTest() override
    {
        engine::setLogSink({});
        engine::setLogLevel(engine::LogLevel::Info);
    }

    static engine::RecordingAudio& audio()
    {
        return static_cast<engine::RecordingAudio&>(*engine::services().audio);
    }
    static engine::RecordingAds& ads() { return static_cast<engine::RecordingAds&>(*engine::services().ads); }
    static engine::RecordingHost& host()
    {
        return static_cast<engine::RecordingHost&>(*engine::services().host);
    }
    static engine::MemoryStore& store()
    {
        return static_cast<engine::MemoryStore&>(*engine::services().store);
    }
    static engine::RecordingMessageBox& messageBoxes()
    {
        return static_cast<engine::RecordingMessageBox&>(*engine::services().messageBox);
    }
    static engine::RecordingReview& review()
    {
        return static_cast<engine::RecordingReview&>(*engine::services().review);
    }
    static engine::RecordingUrlOpener& urls()
    {
        return static_cast<engine::RecordingUrlOpener&>(*engine::services().urlOpener);
    }
    static BannerAds& installBannerAds()
    {
        auto banner = std::make_unique<BannerAds>();
        BannerAds& ref = *banner;
        engine::services().ads = std::move(banner);
        return ref;
    }

    // Every effect played so far, by file.
    static std::vector<std::string> effectFiles()
    {
        std::vector<std::string> files;
        for (const auto& e : audio().effects())
            files.push_back(e.file);
        return files;
    }
    static long timesPlayed(const std::string& file)
    {
        const auto files = effectFiles();
        return std::count(files.begin(), files.end(), file);
    }
    static std::vector<std::string> adCalls()
    {
        std::vector<std::string> calls;
        for (const auto& c : ads().calls())
            calls.push_back(c.call + " " + c.placement);
        return calls;
    }

    // The class of the running scene's main layer.
    std::string sceneClass() const
    {
        return driver.scene() ? driver.scene()->mainLayerClass() : std::string();
    }
    bool dispatcherOn() const { return engine::director().dispatcher().isEnabled(); }

    // Log lines at debug level, captured from now on.
    std::vector<std::string>& captureLog()
    {
        engine::setLogLevel(engine::LogLevel::Debug);
        engine::setLogSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
        return logLines;
    }

    // One move a frame from `from` to `to`, `frames` frames, the finger already down.
    void moveAlong(engine::Vec2 from, engine::Vec2 to, int frames = 12)
    {
        for (int i = 1; i <= frames; ++i)
            driver.move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    }

    engine::TestDriver driver;
    std::vector<std::string> logLines;
};

// Where a tool's hidden tip sits from the tool's position (a picked tool jumps under the finger).
inline engine::Vec2 tipOffset(const engine::Node* tool, const engine::Node* tip)
{
    const engine::Vec2 pivot{tool->anchorPoint().x * tool->contentSize().width,
                             tool->anchorPoint().y * tool->contentSize().height};
    const engine::Vec2 local = tip->position() - pivot;
    return {local.x * tool->scaleX(), local.y * tool->scaleY()};
}

// The patient's face shows the `lips` mood `moodLips` now and holds it for `seconds`, until the blink
// brings the normal face back; a negative hold: the blink timer is stopped, so the face stays.
inline void expectFaceHeld(engine::TestDriver& driver, const game::PatientRig& patient, const char* moodLips,
                           double seconds, const char* moment)
{
    SCOPED_TRACE(moment);
    const std::string lips = patient.faceImage(moodLips);
    EXPECT_EQ(patient.lips->imageFile(), lips);
    if (seconds < 0)
    {
        EXPECT_FALSE(patient.isBlinking());
        return;
    }
    driver.advance(seconds - 0.1);
    EXPECT_EQ(patient.lips->imageFile(), lips);
    driver.advance(0.2);
    EXPECT_EQ(patient.lips->imageFile(), patient.faceImage("C%d_lips_normal.png"));
}

// The first node of class T in the running scene.
template <class T> T* findLayer(const engine::TestDriver& driver)
{
    return dynamic_cast<T*>(
        driver.find([](const engine::Node* n) { return dynamic_cast<const T*>(n) != nullptr; }));
}

} // namespace gametest
