#include "hosts/desktop/record/KeyMoments.h"

#include "game/overlays/Hand_Indication.h"
#include "game/scenes/Report_Card.h"
#include "game/surgery/Surgeries.h"
#include "game/surgery/SurgeryLayer.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>

namespace record
{
namespace
{
constexpr double kSettle = 0.5;     // after a scene's fade, its buttons have jumped in
constexpr double kSparks = 0.4;     // after a burst starts, its sparks are out
constexpr double kOpening = 1.0;    // after a mini game starts, its panel or scene has come in
constexpr double kStampLands = 1.9; // the card's mark shows 1.8 s after the card
constexpr double kCardAtMost = 8;   // a card whose stamp never stops is pictured after this long

engine::Node* mainLayer(const engine::Scene& scene)
{
    for (const engine::Ptr<engine::Node>& child : scene.children())
        if (!child->className().empty()) return child.get();
    return nullptr;
}

void visit(engine::Node* node, const std::function<void(engine::Node*)>& f)
{
    f(node);
    for (const engine::Ptr<engine::Node>& child : node->children())
        visit(child.get(), f);
}

bool contains(const std::vector<const engine::Node*>& nodes, const engine::Node* n)
{
    return std::find(nodes.begin(), nodes.end(), n) != nodes.end();
}

// The hand's latest burst, if it is still one of the hand's children.
const engine::ParticleSystem* burstOf(const game::Hand_Indication& hand)
{
    for (const engine::Ptr<engine::Node>& child : hand.children())
        if (child.get() == hand.sparkle) return hand.sparkle;
    return nullptr;
}
} // namespace

void KeyMoments::wait(Moment::Kind kind, double due, std::string what, const engine::Node* card)
{
    waiting_.push_back({Moment{kind, due, sceneName_, std::move(what)}, due, card});
}

void KeyMoments::enterScene(engine::Scene* scene, const std::string& name)
{
    scene_ = scene;
    sceneName_ = name;
    entryDue_ = true;
    sparkles_.clear();
    minis_.clear();
    cards_.clear();
    panelOpen_ = false;
}

void KeyMoments::lookAt(engine::Node* layer, double now)
{
    // Sparkle bursts of every hint hand in the scene (mini scenes have their own).
    std::map<const engine::Node*, std::pair<const engine::Node*, bool>> sparkles;
    visit(layer,
          [&](engine::Node* n)
          {
              const auto* hand = dynamic_cast<const game::Hand_Indication*>(n);
              if (!hand) return;
              const engine::ParticleSystem* burst = burstOf(*hand);
              const bool active = burst && burst->isActive();
              const auto before = sparkles_.find(hand);
              const bool wasActive =
                  before != sparkles_.end() && before->second.first == burst && before->second.second;
              if (active && !wasActive) wait(Moment::Kind::Step, now + kSparks);
              sparkles[hand] = {burst, active};
          });
    sparkles_ = std::move(sparkles);

    auto* surgery = dynamic_cast<game::SurgeryLayer*>(layer);
    if (!surgery) return;
    if (surgery->miniGameOn && !panelOpen_) wait(Moment::Kind::MiniGame, now + kOpening);
    panelOpen_ = surgery->miniGameOn;

    std::vector<const engine::Node*> minis, cards;
    for (const engine::Ptr<engine::Node>& child : surgery->children())
    {
        const engine::Node* c = child.get();
        if (dynamic_cast<const game::Report_Card*>(c))
        {
            if (!contains(cards_, c)) wait(Moment::Kind::ReportCard, now + kCardAtMost, {}, c);
            cards.push_back(c);
        }
        else if (c->localZOrder() == game::SurgeryLayer::kMiniSceneZ && !c->className().empty())
        {
            if (!contains(minis_, c)) wait(Moment::Kind::MiniGame, now + kOpening, c->className());
            minis.push_back(c);
        }
    }
    // Only what is there now is remembered, so a node made later at a freed one's address is new.
    minis_ = std::move(minis);
    cards_ = std::move(cards);
    for (Waiting& w : waiting_)
        if (w.card)
        {
            const auto* card =
                contains(cards_, w.card) ? static_cast<const game::Report_Card*>(w.card) : nullptr;
            const bool landed = card && card->stamp && card->stamp->numberOfRunningActions() == 0 &&
                                now >= w.due - kCardAtMost + kStampLands;
            if (!card || landed) w.due = now;
        }
}

std::vector<Moment> KeyMoments::afterFrame()
{
    std::vector<Moment> out;
    const engine::Director& d = engine::director();
    engine::Scene* running = d.runningScene();
    if (!running) return out;
    const double now = d.time();
    const std::string name = running->mainLayerClass();
    if (running != scene_ || name != sceneName_)
    {
        // The scene starts to leave: what waits for its picture is taken while it still shows.
        out = atEnd();
        enterScene(running, name);
    }
    if (entryDue_ && !d.isTransitioning())
    {
        entryDue_ = false;
        const bool again = std::find(seen_.begin(), seen_.end(), name) != seen_.end();
        const bool surgery = game::surgeryOfClass(name) != nullptr;
        wait(again     ? Moment::Kind::SceneAgain
             : surgery ? Moment::Kind::SurgeryEntry
                       : Moment::Kind::SceneEntry,
             now + kSettle);
        if (!again) seen_.push_back(name);
    }
    if (engine::Node* layer = mainLayer(*running)) lookAt(layer, now);
    for (auto it = waiting_.begin(); it != waiting_.end();)
        if (now >= it->due)
        {
            it->moment.time = now;
            out.push_back(std::move(it->moment));
            it = waiting_.erase(it);
        }
        else
            ++it;
    return out;
}

std::vector<Moment> KeyMoments::atEnd()
{
    std::vector<Moment> out;
    const double now = engine::director().time();
    for (Waiting& w : waiting_)
    {
        w.moment.time = now;
        out.push_back(std::move(w.moment));
    }
    waiting_.clear();
    return out;
}

} // namespace record
