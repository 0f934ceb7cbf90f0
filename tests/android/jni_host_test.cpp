// The JNI host against a real Java VM: the game's three host calls reach the activity's static
// methods with their arguments, and every call that cannot be made is skipped cleanly.
#include "JavaVm.h"

#include "hosts/android/jni/JniHost.h"

#include "engine/platform/Services.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using jnitest::kActivity;
using jnitest::takeCalls;
using Calls = std::vector<std::u16string>;

// The signature decides whether an argument goes along: with this one it must be left out, with
// kStringArg it must be given.
constexpr const char* kNoArgs = "()V";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";

// Each test gets a fresh host and an empty call record, while the VM and the activity class with
// its static state are shared by the whole program.
class JniHostTest : public ::testing::Test
{
protected:
    JniHostTest()
    {
        engine::resetServicesForTest();
        takeCalls(); // whatever an earlier test left
    }
    ~JniHostTest() override
    {
        // The env outlives the test, so an exception left pending here would upset the JNI calls
        // of the next one.
        EXPECT_FALSE(jnitest::env()->ExceptionCheck()) << "an exception was left pending";
    }

    androidhost::JniHost host{jnitest::vm(), jnitest::appClassLoader()};
};

TEST_F(JniHostTest, theGamesHostCallsArriveWithTheirArguments)
{
    // The calls as the bridge makes them: exit prompt, save and share the screenshot.
    EXPECT_TRUE(host.callStatic(kActivity, "popup1", kNoArgs));
    EXPECT_TRUE(host.callStatic(kActivity, "SaveImageAndroidJNI", kStringArg, "ScreenShot.png"));
    EXPECT_TRUE(host.callStatic(kActivity, "ShareImageAndroidJNI", kStringArg, "ScreenShot.png"));

    // takeCalls shows what Java received and toJson what the host was asked to do; both keep the
    // order of the calls.
    EXPECT_EQ(takeCalls(), (Calls{u"popup1()", u"SaveImageAndroidJNI(ScreenShot.png)",
                                  u"ShareImageAndroidJNI(ScreenShot.png)"}));
    EXPECT_EQ(host.toJson(), nlohmann::json::parse(R"([
        {"t": 0, "class": "com/mediplume/test/TestActivity", "method": "popup1", "signature": "()V", "arg": null},
        {"t": 0, "class": "com/mediplume/test/TestActivity", "method": "SaveImageAndroidJNI",
         "signature": "(Ljava/lang/String;)V", "arg": "ScreenShot.png"},
        {"t": 0, "class": "com/mediplume/test/TestActivity", "method": "ShareImageAndroidJNI",
         "signature": "(Ljava/lang/String;)V", "arg": "ScreenShot.png"}])"));
}

TEST_F(JniHostTest, theClassIsFoundThroughTheGivenLoaderNotFindClass)
{
    // FindClass cannot see the app's classes: only the loader can.
    JNIEnv* env = jnitest::env();
    // With no Java method on the stack, FindClass asks the system loader, which does not know the
    // test classes. It leaves an exception pending, which must be cleared before the next JNI
    // call.
    EXPECT_EQ(env->FindClass(kActivity), nullptr);
    env->ExceptionClear();

    EXPECT_TRUE(host.callStatic(kActivity, "popup1", kNoArgs));
    EXPECT_EQ(takeCalls(), Calls{u"popup1()"});
}

// Each row breaks one part of a call. The host must return false, leave no exception pending and
// let nothing reach the activity.
TEST_F(JniHostTest, callsThatCannotBeMadeAreSkipped)
{
    struct Case
    {
        const char* why;
        std::string classPath;
        // A std::string with an explicit length can hold a NUL: "popup1\0x" is 8 bytes, and cut at
        // the NUL it would name the real popup1 and succeed.
        std::string method;
        std::string signature;
        // Empty means no argument at all, which differs from an empty string: that one is a valid
        // argument and arrives as "".
        std::optional<std::string> arg;
    } cases[] = {
        {"missing class", "com/mediplume/test/NoSuchActivity", "popup1", kNoArgs, {}},
        {"missing package", "org/nowhere/AppActivity", "popup1", kNoArgs, {}},
        {"empty class path", "", "popup1", kNoArgs, {}},
        {"missing method", kActivity, "popup2", kNoArgs, {}},
        {"wrong signature", kActivity, "popup1", kStringArg, "ScreenShot.png"},
        {"wrong signature", kActivity, "SaveImageAndroidJNI", kNoArgs, {}},
        {"signature the host cannot pass", kActivity, "takesNumber", "(I)V", {}},
        {"string signature without its argument", kActivity, "ShareImageAndroidJNI", kStringArg, {}},
        {"argument for a method that takes none", kActivity, "popup1", kNoArgs, "ScreenShot.png"},
        {"malformed method name", kActivity, "popup1\xff", kNoArgs, {}},
        {"method name cut by a NUL", kActivity, std::string("popup1\0x", 8), kNoArgs, {}},
        {"empty method name", kActivity, "", kNoArgs, {}},
        {"class that fails to initialise", "com/mediplume/test/Broken", "popup1", kNoArgs, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(host.callStatic(c.classPath, c.method, c.signature, c.arg));
        EXPECT_FALSE(jnitest::env()->ExceptionCheck());
        // Taking the calls also empties the record, so a stray call is blamed on its own row.
        EXPECT_EQ(takeCalls(), Calls{});
    }
    // Nothing is left broken for the next call; the dump still lists what was asked for.
    EXPECT_TRUE(host.callStatic(kActivity, "popup1", kNoArgs));
    EXPECT_EQ(takeCalls(), Calls{u"popup1()"});
    // Skipped calls are listed too: 13 rows and the one good call make 14 entries.
    EXPECT_EQ(host.toJson().size(), std::size(cases) + 1);
}

// Each host lacks one of the two things it needs, first the loader, then the VM, and must refuse
// without a crash.
TEST_F(JniHostTest, aHostWithoutClassLoaderSkipsEveryCall)
{
    androidhost::JniHost bare(jnitest::vm(), nullptr);
    EXPECT_FALSE(bare.callStatic(kActivity, "popup1", kNoArgs));
    androidhost::JniHost noVm(nullptr, jnitest::appClassLoader());
    EXPECT_FALSE(noVm.callStatic(kActivity, "popup1", kNoArgs));
    EXPECT_EQ(takeCalls(), Calls{});
}

TEST_F(JniHostTest, anExceptionFromTheHostIsClearedAndTheGameGoesOn)
{
    // True means the call was made, not that the method succeeded: fails() is recorded and then
    // throws. A class that fails to initialise counts as skipped instead, since its method never
    // runs.
    EXPECT_TRUE(host.callStatic(kActivity, "fails", kNoArgs));
    EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    EXPECT_TRUE(host.callStatic(kActivity, "popup1", kNoArgs));
    EXPECT_EQ(takeCalls(), (Calls{u"fails()", u"popup1()"}));
}

// Goes from UTF-8 bytes to the UTF-16 units Java holds. U+1F4F7 is four bytes on the way in and
// must arrive as the surrogate pair D83D DCF7.
TEST_F(JniHostTest, theArgumentArrivesAsTheSameText)
{
    struct Case
    {
        std::string utf8;
        // Malformed input is counted by bytes, not sequences: the unfinished E2 9C gives two
        // replacement characters, and the encoded surrogate ED A0 80 gives three.
        std::u16string received;
    } cases[] = {
        {"ScreenShot.png", u"ScreenShot.png"},
        {"", u""},
        {"Bildschirmfoto \xC3\xBC\xE2\x9C\x93.png", u"Bildschirmfoto \u00FC\u2713.png"},
        // Outside the basic plane: NewStringUTF's modified UTF-8 would garble it.
        {"\xF0\x9F\x93\xB7.png", u"\U0001F4F7.png"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        // Malformed bytes each become one replacement character.
        {"bad\xFF.png", u"bad\uFFFD.png"},
        {"cut\xE2\x9C", u"cut\uFFFD\uFFFD"},
        {"overlong\xC0\xAF", u"overlong\uFFFD\uFFFD"},
        {"surrogate\xED\xA0\x80", u"surrogate\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_TRUE(host.callStatic(kActivity, "ShareImageAndroidJNI", kStringArg, c.utf8));
        // Both sides carry their length, so the row with a NUL inside is compared to its end.
        EXPECT_EQ(takeCalls(), Calls{u"ShareImageAndroidJNI(" + c.received + u")"});
    }
}

TEST_F(JniHostTest, aNativeThreadIsAttachedForTheCallAndDetachedWhenItEnds)
{
    bool called = false;
    std::thread native(
        [&] { called = host.callStatic(kActivity, "SaveImageAndroidJNI", kStringArg, "ScreenShot.png"); });
    // The join makes called readable here and lets the thread finish, so its detaching is done
    // before the liveness check below.
    native.join();

    EXPECT_TRUE(called);
    EXPECT_EQ(takeCalls(), Calls{u"SaveImageAndroidJNI(ScreenShot.png)"});
    // The Java thread made for the native one has ended with it.
    EXPECT_FALSE(jnitest::lastCallThreadAlive());
}

// The call goes through the host installed in the services, not the fixture's own, so the single
// entry in host_calls comes from the installed one.
TEST_F(JniHostTest, theInstalledHostServesTheGamesCalls)
{
    engine::Services services;
    services.host = std::make_unique<androidhost::JniHost>(jnitest::vm(), jnitest::appClassLoader());
    // The services are moved in and own the host from here on, until the reset at the end of the
    // test.
    engine::installServices(std::move(services));

    engine::services().host->callStatic(kActivity, "ShareImageAndroidJNI", kStringArg, "ScreenShot.png");
    EXPECT_EQ(takeCalls(), Calls{u"ShareImageAndroidJNI(ScreenShot.png)"});
    EXPECT_EQ(engine::servicesToJson()["host_calls"].size(), 1u);
    engine::resetServicesForTest(); // its global reference goes while the VM is up
}

} // namespace
