#pragma once
// The library's native entry: the activity's native methods, bound to the activity class when the
// library is loaded. The activity calls, on the thread that runs the game:
//   nativeInit(ClassLoader loader, String writablePath)  once the activity exists: makes the game
//       (the start-up object) and installs the Android services;
//   nativeLaunch(int width, int height)  when the surface is ready, with its size in pixels;
//   nativeEnterBackground(), nativeEnterForeground()  from onPause and onResume;
//   nativeFrame()  every frame;  nativeTouch(int phase, int finger, float x, float y)  for each
//       touch (phase: 0 began, 1 moved, 2 ended, 3 cancelled; view pixels);  nativeBackKey().
#include "engine/core/Application.h"

#include <jni.h>

namespace androidhost
{

// The VM the library was loaded into; null before JNI_OnLoad.
JavaVM* javaVM();

// Binds the native methods above to `activityClass`. False, with no exception pending, when the
// class does not declare them all.
bool registerNatives(JNIEnv* env, jclass activityClass);

// The start-up object nativeInit made; null before it.
engine::Application* application();

} // namespace androidhost

// Stores the VM and binds the native methods to the host activity's class (the game's
// AppActivityClassName setting). Fails the library load when that class cannot be bound.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
