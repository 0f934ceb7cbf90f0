// Stand-in start-up until the title scene exists: an empty scene, so hosts can run.
#include "game/app/Entry.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace game
{
namespace
{
class EmptyGame : public engine::Application
{
public:
    bool applicationDidFinishLaunching() override
    {
        engine::director().runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { engine::director().pause(); }
    void applicationWillEnterForeground() override { engine::director().resume(); }
};
} // namespace

std::unique_ptr<engine::Application> createApplication() { return std::make_unique<EmptyGame>(); }

} // namespace game
