// Every scene the game has, built for every patient with the generated pack: no file the game asks
// for may be missing from it.
#include "GameTest.h"

#include "game/overlays/setting_panel.h"
#include "game/scenes/Character_Choose.h"
#include "game/scenes/Level_Screen.h"
#include "game/scenes/Main_Screen.h"
#include "game/scenes/Name_Screen.h"
#include "game/scenes/Report_Card.h"
#include "game/scenes/loading_add.h"
#include "game/surgery/Surgeries.h"

#include "engine/core/Director.h"

#include <functional>

namespace
{
using gametest::GameTest;

// One scene to check: make is called only when its turn comes, after the patient is chosen, so
// building the list creates no scene.
struct SceneCase
{
    // Not owned, so the text must outlive the case, as a string literal does.
    const char* name;
    std::function<engine::Scene*()> make;
};

// Gives a layer made with a plain create() the scene that driver.start() needs.
engine::Scene* withLayer(engine::Node* layer)
{
    engine::Scene* s = engine::Scene::create();
    s->addChild(layer);
    return s;
}

std::vector<SceneCase> everyScene()
{
    std::vector<SceneCase> scenes = {
        {"Main_Screen", [] { return game::Main_Screen::createScene(); }},
        {"Character_Choose", [] { return game::Character_Choose::createScene(); }},
        {"Name_Screen", [] { return withLayer(game::Name_Screen::create()); }},
        {"loading_add", [] { return game::loading_add::createScene(); }},
        {"Level_Screen", [] { return game::Level_Screen::createScene(); }},
        {"Report_Card", [] { return withLayer(game::Report_Card::create()); }},
        {"setting_panel", [] { return withLayer(game::setting_panel::create()); }},
    };
    // A surgery added to this table is covered automatically; any other screen must be added to
    // the list above.
    for (const game::SurgeryEntry& surgery : game::surgeries())
        scenes.push_back({surgery.sceneClass, surgery.createScene});
    return scenes;
}

class EveryScene : public GameTest
{
};
} // namespace

TEST_F(EveryScene, FindsEveryFileItAsksForInTheGeneratedPack)
{
    for (int patient = 1; patient <= 4; ++patient)
    {
        for (const SceneCase& c : everyScene())
        {
            SCOPED_TRACE(std::string(c.name) + " with patient " + std::to_string(patient));
            // Hides the fixture's driver, so each case runs on a new one.
            engine::TestDriver driver;
            // The reset comes before the selection so it cannot undo it, and both precede make()
            // so the scene is built for this patient.
            game::globals().reset();
            game::globals().selected_character = patient;
            engine::Scene* scene = c.make();
            ASSERT_NE(scene, nullptr);
            driver.start(scene);
            driver.advance(6); // entrances, first hints and blinks load their pictures too
            // Any warning fails the test, but without stopping it, so one run reports the warnings
            // of every case it reaches.
            for (const engine::Warning& w : engine::warnings())
                ADD_FAILURE() << w.text;
        }
    }
}
