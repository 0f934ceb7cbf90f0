// The nerve repair mini-game of step 6: three broken strands, each joined by dragging from one of
// its ends to the other; each joined strand fills the bar by a third, and the third ends the surgery.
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
    nerves.picture = Sprite::create("ES_M3_penal.png");
    nerves.picture->setPosition(at(512, 384));
    nerves.panel->addChild(nerves.picture);

    nerves.progress = ProgressTimer::create(Sprite::create("ES_M3_progress.png"));
    nerves.progress->setMidpoint({0.5f, 0}); // fills from the bottom up
    nerves.progress->setBarChangeRate({0, 1});
    nerves.progress->setPercentage(0);
    nerves.progress->setPosition(at(177, 383));
    nerves.panel->addChild(nerves.progress);

    for (std::size_t k = 0; k < 3; ++k)
    {
        const Strand& s = kStrands[k];
        const int n = static_cast<int>(k);
        nerves.brokenStrands[k] = addStrand(nerves.panel, "ES_M3_half_nerve_", n + 1, s.broken);
        nerves.wholeStrands[k] = addStrand(nerves.panel, "ES_M3_full_nerve_", n + 1, s.whole);
        nerves.wholeStrands[k]->setScale(0);
        nerves.firstEnds[k] = addEnd(nerves.panel, s.firstEnd, n);
        nerves.secondEnds[k] = addEnd(nerves.panel, s.secondEnd, n + kSecondEndTags);
    }

    nerves.probe = Sprite::create(kMarker);
    nerves.probe->setScale(kEndScale);
    nerves.probe->setVisible(false);
    parkOffScreen(nerves.probe);
    nerves.panel->addChild(nerves.probe);
}

// A finger on either end of a strand starts joining that strand.
void Ear_Surgery::nervesBegan()
{
    const Vec2 p = inPanel(nerves.panel);
    for (std::size_t k = 0; k < 3; ++k)
    {
        const bool first = nerves.firstEnds[k]->boundingBox().containsPoint(p);
        if (!first && !nerves.secondEnds[k]->boundingBox().containsPoint(p)) continue;
        playEffect("tap_item.mp3");
        nerves.currentStrand = static_cast<int>(k);
        dragging = true;
        nerves.dragStart = first ? 0 : 1;
        nerves.probe->setPosition(p);
    }
}

// The probe follows the finger; reaching the other end of the same strand joins it. A finger that
// lifts on the way leaves the drag on: the next finger to move carries the same strand on.
void Ear_Surgery::nervesMoved()
{
    nerves.probe->setPosition(inPanel(nerves.panel));
    const auto& otherEnds = nerves.dragStart == 0 ? nerves.secondEnds : nerves.firstEnds;
    const int tagOffset = nerves.dragStart == 0 ? kSecondEndTags : 0;
    for (std::size_t k = 0; k < 3; ++k)
    {
        Sprite* end = otherEnds[k];
        if (nerves.probe->boundingBox().intersectsRect(end->boundingBox()) &&
            end->tag() - tagOffset == nerves.currentStrand && nerves.joined <= 3)
        {
            joinStrand(nerves.currentStrand);
            return;
        }
    }
}

void Ear_Surgery::joinStrand(int n)
{
    const auto i = static_cast<std::size_t>(n);
    dragging = false;
    nerves.dragStart = -1;
    nerves.wholeStrands[i]->setScale(1);
    nerves.firstEnds[i]->setScale(0);
    nerves.secondEnds[i]->setScale(0);
    playEffect("woosh.mp3");

    const Vec2 barAt = fromPanel(nerves.panel, nerves.progress->position());
    const Vec2 strandAt = fromPanel(nerves.panel, nerves.wholeStrands[i]->position());
    nerves.progress->run(sequence(
        progressFromTo(0.3, nerves.progress->percentage(), nerves.progress->percentage() + kPerStrand),
        call(
            [this, barAt, strandAt]
            {
                hand()->Particle(barAt, 0, false);
                hand()->Particle(strandAt, 0, false);
            })));
    if (++nerves.joined == 3) nervesRepaired();
}

// All three strands are whole: the lens is used up at once (so it cannot be picked while the panel
// closes), the panel closes and the surgery ends.
void Ear_Surgery::nervesRepaired()
{
    nerves.joined = kAllJoined;
    tool6Thumb->setOpacity(kThumbUsed);
    nerves.panel->run(sequence(delay(1), backIn(scaleTo(moveTime, 0)), call([this] { miniGameOn = false; }),
                               delay(1), call([this] { completeView(); })));
}

} // namespace game
