#pragma once
// The game as the host sees it: its start-up object with the three lifecycle handlers.
#include <memory>

namespace engine
{

class Application
{
public:
    virtual ~Application() = default;
    // The engine has started: set up the view, the services and run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background / came back.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
