// The native entry driven from Java as the activity drives it: the library load, the start-up with
// the activity's class loader, the lifecycle, and the title's back key reaching the host's exit
// prompt through the bridge.
#include "JavaVm.h"

#include "hosts/android/jni/JniHost.h"
#include "hosts/android/jni/NativeEntry.h"

#include "game/app/GameState.h"
#include "game/bridge/BridgeClass.h"

#include "engine/core/Director.h"
#include "engine/core/Files.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::u16string>;

class NativeEntryTest : public ::testing::Test
{
protected:
    NativeEntryTest()
    {
        engine::resetServicesForTest();
        engine::director().reset();
        game::globals().reset();
        jnitest::takeCalls();
    }
    ~NativeEntryTest() override
    {
        EXPECT_FALSE(jnitest::env()->ExceptionCheck()) << "an exception was left pending";
        // The JNI host's global reference goes while the VM is still up.
        engine::director().reset();
        engine::resetServicesForTest();
        game::globals().reset();
    }

    static bool bindActivity()
    {
        jclass activity = jnitest::appClass(jnitest::kActivity);
        const bool bound = androidhost::registerNatives(jnitest::env(), activity);
        jnitest::env()->DeleteGlobalRef(activity);
        return bound;
    }
};

TEST_F(NativeEntryTest, theLoadKeepsTheVmAndFailsWhenTheActivityClassIsMissing)
{
    // The test program has no class at the configured activity path: binding fails loudly (the
    // load fails) and leaves no exception behind.
    EXPECT_EQ(JNI_OnLoad(jnitest::vm(), nullptr), JNI_ERR);
    EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    EXPECT_EQ(androidhost::javaVM(), jnitest::vm());
}

TEST_F(NativeEntryTest, aClassWithoutTheNativeMethodsIsNotBound)
{
    jclass plain = jnitest::appClass("com/mediplume/test/Plain");
    EXPECT_FALSE(androidhost::registerNatives(jnitest::env(), plain));
    EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    jnitest::env()->DeleteGlobalRef(plain);
    EXPECT_FALSE(androidhost::registerNatives(jnitest::env(), nullptr));
}

TEST_F(NativeEntryTest, theActivityStartsTheGameAndRunsItsLifecycle)
{
    ASSERT_TRUE(bindActivity());
    const std::string writable = ::testing::TempDir() + "mediplume_android/";
    std::filesystem::create_directories(writable);

    ASSERT_TRUE(jnitest::startActivity(writable, 1024, 768));
    ASSERT_NE(androidhost::application(), nullptr);
    EXPECT_NE(dynamic_cast<androidhost::JniHost*>(engine::services().host.get()), nullptr);
    EXPECT_EQ(engine::fileUtils().writablePath(), writable);
    EXPECT_EQ(engine::director().frameSize(), engine::Size(1024, 768));
    EXPECT_NE(engine::director().runningScene(), nullptr);

    jnitest::callActivity("frames", "(I)V", 30);
    const double before = engine::director().time();
    jnitest::callActivity("pause", "()V");
    jnitest::callActivity("frames", "(I)V", 30);
    EXPECT_DOUBLE_EQ(engine::director().time(), before); // time stands still in the background
    jnitest::callActivity("resume", "()V");
    jnitest::callActivity("frames", "(I)V", 30);
    EXPECT_GT(engine::director().time(), before);
}

TEST_F(NativeEntryTest, theTitlesBackKeyAndTheShareButtonReachTheHostActivity)
{
    ASSERT_TRUE(bindActivity());
    game::globals().AppActivityClassName = jnitest::kActivity;
    ASSERT_TRUE(jnitest::startActivity(::testing::TempDir(), 1024, 768));
    game::globals().AppActivityClassName = jnitest::kActivity; // in case the launch reset it

    jnitest::callActivity("frames", "(I)V", 90); // the title listens for the back key after 1 s
    jnitest::callActivity("backKey", "()V");
    jnitest::callActivity("frames", "(I)V", 1);
    EXPECT_EQ(jnitest::takeCalls(), Calls{u"popup1()"});

    game::BridgeClass::ShareMyImage();
    game::BridgeClass::SaveMyImage();
    EXPECT_EQ(jnitest::takeCalls(),
              (Calls{u"ShareImageAndroidJNI(ScreenShot.png)", u"SaveImageAndroidJNI(ScreenShot.png)"}));
}

TEST_F(NativeEntryTest, aSecondStartReplacesTheGame)
{
    ASSERT_TRUE(bindActivity());
    ASSERT_TRUE(jnitest::startActivity(::testing::TempDir(), 1024, 768));
    ASSERT_TRUE(jnitest::startActivity(::testing::TempDir(), 800, 480));
    EXPECT_NE(androidhost::application(), nullptr);
    EXPECT_EQ(engine::director().frameSize(), engine::Size(800, 480));
    EXPECT_NE(engine::director().runningScene(), nullptr);
}

} // namespace
