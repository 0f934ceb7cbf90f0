#pragma once
// The start-up object: the launch sequence and the two lifecycle handlers around the background.
#include "engine/core/Application.h"

namespace game
{

// Drawing-surface bits the host asks for before the window exists.
struct GLContextAttrs
{
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class AppDelegate : public engine::Application
{
public:
    AppDelegate();
    static GLContextAttrs initGLContextAttrs() { return {}; }

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

} // namespace game
