// The nerve repair mini-game of step 6: three broken strands, each joined by dragging from one of
// its ends to the other; each joined strand fills the bar by a third, and the third ends the surgery.
#include "game/app/GameState.h"
#include "game/surgery/ear/Ear_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
constexpr const char* kMarker = "Round_indication.png";
constexpr float kEndScale = 0.5f;
constexpr int kSecondEndTags = 10; // second end k has tag k + 10
constexpr int kAllJoined = 10;
constexpr float kPerStrand = 33.5f; // percent of the bar

struct Strand
{
    Vec2 broken, whole, firstEnd, secondEnd;
};
constexpr Strand kStrands[3] = {
    {{550, 331}, {550, 331}, {414, 298}, {748, 347}},
    {{550, 382}, {550, 385}, {459, 242}, {624, 524}},
    {{550, 467}, {550, 467}, {490, 449}, {717, 456}},
};

Sprite* addEnd(Node* panel, Vec2 point, int tag)
{
    Sprite* end = Sprite::create(kMarker);
    end->setScale(kEndScale);
    end->setVisible(false);
    end->setPosition(at(point.x, point.y));
    end->setTag(tag);
    panel->addChild(end);
    return end;
}

Sprite* addStrand(Node* panel, const char* format, int n, Vec2 point)
{
    Sprite* strand = Sprite::create(std::string(format) + std::to_string(n) + ".png");
    strand->setPosition(at(point.x, point.y));
    panel->addChild(strand);
    return strand;
}
} // namespace

void Ear_Surgery::buildNervePanel()
{
    nervePicture = Sprite::create("ES_M3_penal.png");
    nervePicture->setPosition(at(512, 384));
    nervePanel->addChild(nervePicture);

    nerveProgress = ProgressTimer::create(Sprite::create("ES_M3_progress.png"));
    nerveProgress->setMidpoint({0.5f, 0}); // fills from the bottom up
    nerveProgress->setBarChangeRate({0, 1});
    nerveProgress->setPercentage(0);
    nerveProgress->setPosition(at(177, 383));
    nervePanel->addChild(nerveProgress);

    for (std::size_t k = 0; k < 3; ++k)
    {
        const Strand& s = kStrands[k];
        const int n = static_cast<int>(k);
        brokenStrands[k] = addStrand(nervePanel, "ES_M3_half_nerve_", n + 1, s.broken);
        wholeStrands[k] = addStrand(nervePanel, "ES_M3_full_nerve_", n + 1, s.whole);
        wholeStrands[k]->setScale(0);
        firstEnds[k] = addEnd(nervePanel, s.firstEnd, n);
        secondEnds[k] = addEnd(nervePanel, s.secondEnd, n + kSecondEndTags);
    }

    probe = Sprite::create(kMarker);
    probe->setScale(kEndScale);
    probe->setVisible(false);
    parkOffScreen(probe);
    nervePanel->addChild(probe);
}

// A finger on either end of a strand starts joining that strand.
void Ear_Surgery::nervesBegan()
{
    const Vec2 p = inPanel(nervePanel);
    for (std::size_t k = 0; k < 3; ++k)
    {
        const bool first = firstEnds[k]->boundingBox().containsPoint(p);
        if (!first && !secondEnds[k]->boundingBox().containsPoint(p)) continue;
        playEffect("tap_item.mp3");
        currentStrand = static_cast<int>(k);
        dragging = true;
        dragStart = first ? 0 : 1;
        probe->setPosition(p);
    }
}

// The probe follows the finger; reaching the other end of the same strand joins it. A finger that
// lifts on the way leaves the drag on: the next finger to move carries the same strand on.
void Ear_Surgery::nervesMoved()
{
    probe->setPosition(inPanel(nervePanel));
    const auto& otherEnds = dragStart == 0 ? secondEnds : firstEnds;
    const int tagOffset = dragStart == 0 ? kSecondEndTags : 0;
    for (std::size_t k = 0; k < 3; ++k)
    {
        Sprite* end = otherEnds[k];
        if (probe->boundingBox().intersectsRect(end->boundingBox()) &&
            end->tag() - tagOffset == currentStrand && joined <= 3)
        {
            joinStrand(currentStrand);
            return;
        }
    }
}

void Ear_Surgery::joinStrand(int n)
{
    const auto i = static_cast<std::size_t>(n);
    dragging = false;
    dragStart = -1;
    wholeStrands[i]->setScale(1);
    firstEnds[i]->setScale(0);
    secondEnds[i]->setScale(0);
    playEffect("woosh.mp3");

    const Vec2 barAt = convertToNodeSpace(nervePanel->convertToWorldSpace(nerveProgress->position()));
    const Vec2 strandAt = convertToNodeSpace(nervePanel->convertToWorldSpace(wholeStrands[i]->position()));
    nerveProgress->run(
        sequence(progressFromTo(0.3, nerveProgress->percentage(), nerveProgress->percentage() + kPerStrand),
                 call(
                     [barAt, strandAt]
                     {
                         globals().ES_hand->Particle(barAt, 0, false);
                         globals().ES_hand->Particle(strandAt, 0, false);
                     })));
    if (++joined == 3) nervesRepaired();
}

// All three strands are whole: the lens is used up at once (so it cannot be picked while the panel
// closes), the panel closes and the surgery ends.
void Ear_Surgery::nervesRepaired()
{
    joined = kAllJoined;
    tool6Thumb->setOpacity(kThumbUsed);
    nervePanel->run(sequence(delay(1), backIn(scaleTo(moveTime, 0)), call([this] { miniGameOn = false; }),
                             delay(1), call([this] { completeView(); })));
}

} // namespace game
