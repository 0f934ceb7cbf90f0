#pragma once
// The moments of a run worth a picture on its contact sheet, seen in the running game after each
// frame: a scene's entry (once its fade is over and it has settled), a step completed (its sparkle
// burst, once the sparks are out), a mini game (once it has opened), and the report card (once its
// stamp has landed and lifted). A moment whose picture is still to come when its scene starts to
// leave is pictured then, before the fade darkens it.
#include "engine/core/Node.h"

#include <map>
#include <string>
#include <vector>

namespace engine
{
class Scene;
}

namespace record
{

struct Moment
{
    // In the order a full sheet gives them up last: the card first, a scene seen again first given up.
    enum class Kind
    {
        ReportCard,
        SurgeryEntry,
        MiniGame,
        SceneEntry,
        Step,
        SceneAgain,
    };
    Kind kind = Kind::SceneEntry;
    double time = 0;   // engine seconds when the picture is taken
    std::string scene; // the running scene's class, e.g. "Ear_Surgery"
    std::string what;  // a mini scene's class; empty otherwise
};

class KeyMoments
{
public:
    // After a frame's logic: the moments to picture now, from the screen as it is.
    std::vector<Moment> afterFrame();
    // The run is over: the moments still waiting, to picture from the last screen.
    std::vector<Moment> atEnd();

private:
    struct Waiting
    {
        Moment moment;
        double due = 0;                     // engine time it is pictured at, at the latest
        const engine::Node* card = nullptr; // a report card: pictured once its stamp has stopped
    };

    void enterScene(engine::Scene* scene, const std::string& name);
    void lookAt(engine::Node* layer, double now);
    void wait(Moment::Kind kind, double due, std::string what = {}, const engine::Node* card = nullptr);

    const engine::Scene* scene_ = nullptr;
    std::string sceneName_;
    bool entryDue_ = false; // the entry's picture waits for the fade to end
    std::vector<std::string> seen_;
    std::vector<Waiting> waiting_;
    // What was there after the last frame, to see what is new.
    std::map<const engine::Node*, std::pair<const engine::Node*, bool>>
        sparkles_; // hint hand → burst, active
    std::vector<const engine::Node*> minis_, cards_;
    bool panelOpen_ = false;
};

} // namespace record
