#pragma once
// The mouth surgery, played like a finger: each helper performs one moment of the treatment through
// touches at design points, steering the tool so that its probe lands on what the step needs.
#include "GameTest.h"

#include "game/surgery/mouth/Mouth_Jums_Kills.h"
#include "game/surgery/mouth/Mouth_Surgery.h"
#include "game/surgery/mouth/Teeth_Repair.h"

#include <vector>

namespace mouthtest
{

using engine::Node;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

// Where each dragged tool's probe sits from the finger (the tool jumps under it).
inline constexpr Vec2 kOpenerProbe{0, 79};
inline constexpr Vec2 kBrushProbe{-180, 0};
inline constexpr Vec2 kMachineProbe{-60, 90};
inline constexpr Vec2 kSprayProbe{-100, 140};
inline constexpr Vec2 kLaserProbe{-155, 140};

class MouthTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        game::globals().selectedLevel = 2;
        driver.start(game::Mouth_Surgery::createScene());
        mouth = gametest::findLayer<game::Mouth_Surgery>(driver);
        ASSERT_NE(mouth, nullptr);
        driver.tick();
    }

    Rect box(const Node* node) const { return game::boxIn(node, mouth); }
    Vec2 centre(const Node* node) const { return box(node).center(); }
    Sprite* thumb(int tool) const { return mouth->thumb(tool); }

    // Down on a tool's thumbnail, then one move a frame along the line to `to`.
    void pickAndMove(int tool, Vec2 to, int frames = 10)
    {
        const Vec2 from = centre(thumb(tool));
        driver.down(from);
        moveAlong(from, to, frames);
    }
    // Small moves about `at`, one a frame: the tool rubs there.
    void rub(Vec2 at, int frames)
    {
        for (int i = 0; i < frames; ++i)
            driver.move(at + Vec2{i % 2 == 0 ? 2.0f : -2.0f, 0});
    }
    void lift(Vec2 at = {512, 300}) { driver.up(at); }

    // Step 1: the opener's top onto the ring on the lips; the mouth opens and tools 2–6 come up.
    void openMouth()
    {
        pickAndMove(1, mouth->lips->position() - kOpenerProbe);
        lift();
        driver.advance(2.2);
    }
    // Step 2: the brush rubs the yellow tooth until it has gone.
    void brushTooth()
    {
        const Vec2 at = centre(mouth->yellowTooth) - kBrushProbe;
        pickAndMove(2, at);
        rub(at, 55);
        lift();
        driver.advance(0.5);
    }
    // Step 3: the machine over each germ tooth in turn.
    void cleanGermTeeth()
    {
        Vec2 at = centre(mouth->germTeeth[0]) - kMachineProbe;
        pickAndMove(3, at);
        for (Sprite* tooth : mouth->germTeeth)
        {
            at = centre(tooth) - kMachineProbe;
            driver.move(at);
            rub(at, 28);
        }
        lift();
        driver.advance(0.5);
    }
    // Step 4: the spray over the tongue.
    void sprayTongue()
    {
        const Vec2 at = centre(mouth->tongueDirt) - kSprayProbe;
        pickAndMove(4, at);
        rub(at, 50);
        lift();
        driver.advance(0.5);
    }
    void playToLaser()
    {
        openMouth();
        brushTooth();
        cleanGermTeeth();
        sprayTongue();
    }

    // Step 5: the laser mini scene, open and ready for a finger.
    game::Mouth_Jums_Kills* openLaser()
    {
        driver.tap(centre(thumb(5)));
        driver.advance(2.0);
        return gametest::findLayer<game::Mouth_Jums_Kills>(driver);
    }
    // The laser from its rest, its probe onto each living germ in turn.
    void killGerms(game::Mouth_Jums_Kills* laser, int count = 3)
    {
        Vec2 at = laser->laser->position();
        driver.down(at);
        for (int k = 0; k < count; ++k)
        {
            const Vec2 germ = laser->aliveGerms[static_cast<std::size_t>(k)]->boundingBox().center();
            const Vec2 to = germ - kLaserProbe;
            moveAlong(at, to, 10);
            at = to;
        }
        driver.up(at);
    }
    void playToLens()
    {
        playToLaser();
        killGerms(openLaser());
        driver.advance(2.5); // the laser parks, the close-up slides away
    }

    // Step 6: the lens over the broken tooth; the jigsaw opens.
    game::Teeth_Repair* findBrokenTooth()
    {
        pickAndMove(6, centre(mouth->brokenTooth), 20);
        lift();
        driver.advance(1.5);
        return gametest::findLayer<game::Teeth_Repair>(driver);
    }
    // A piece from its tray thumbnail dropped with its centre at `to`.
    void dropPiece(game::Teeth_Repair* jigsaw, int piece, Vec2 to)
    {
        driver.drag(jigsaw->trayThumbs[static_cast<std::size_t>(piece)]->position(), to, 0.3);
        driver.advance(0.5);
    }
    void placeAll(game::Teeth_Repair* jigsaw)
    {
        for (int k = 0; k < game::Teeth_Repair::kPieces; ++k)
            dropPiece(jigsaw, k, jigsaw->places[static_cast<std::size_t>(k)]);
    }

    // Looped effects still playing.
    static std::vector<std::string> loopsPlaying()
    {
        std::vector<std::string> out;
        for (const auto& e : audio().effects())
            if (e.loop && !e.stopped) out.push_back(e.file);
        return out;
    }

    std::string lipsImage() const { return mouth->lips->imageFile(); }
    std::string face(const char* pattern) const { return mouth->faceImage(pattern); }

    game::Mouth_Surgery* mouth = nullptr;
};

} // namespace mouthtest
