#pragma once
// One real Java VM for the whole test program (a process can create only one), and the test
// activity's classes behind a class loader of their own, as an app's classes are: FindClass from
// native code cannot see them.
#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <vector>

namespace jnitest
{

inline constexpr const char* kActivity = "com/mediplume/test/TestActivity";

JavaVM* vm();
// The main thread's env.
JNIEnv* env();
// A global reference to the class loader of the test classes (MEDIPLUME_TEST_CLASSES).
jobject appClassLoader();
// A global reference to a test class, loaded through appClassLoader().
jclass appClass(const std::string& classPath);

// TestActivity's recorded calls since the last take, as UTF-16 (how Java received them).
std::vector<std::u16string> takeCalls();
// The Java thread TestActivity's last recorded call ran on is still alive.
bool lastCallThreadAlive();

// Calls a void static method of TestActivity through JNI, as the activity's own code would.
void callActivity(const char* method, const char* signature, ...);
// TestActivity.start(writablePath, width, height): the activity's start-up.
bool startActivity(const std::string& writablePath, int width, int height);

} // namespace jnitest
