package com.mediplume.test;

import java.util.ArrayList;
import java.util.List;

// Stands in for the host activity: the three static methods the game calls, each recording its
// call, and the activity's native methods, bound by the test to the library's entry.
public final class TestActivity {
    private static final List<String> calls = new ArrayList<>();
    // The Java thread the last recorded call ran on.
    public static Thread lastThread;

    public static void popup1() {
        record("popup1()");
    }

    public static void SaveImageAndroidJNI(String name) {
        record("SaveImageAndroidJNI(" + name + ")");
    }

    public static void ShareImageAndroidJNI(String name) {
        record("ShareImageAndroidJNI(" + name + ")");
    }

    // A method whose signature the host cannot pass arguments for.
    public static void takesNumber(int n) {
        record("takesNumber(" + n + ")");
    }

    // The host's own code failing.
    public static void fails() {
        record("fails()");
        throw new IllegalStateException("the host failed");
    }

    // The calls recorded since the last take, oldest first.
    public static String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    private static void record(String call) {
        calls.add(call);
        lastThread = Thread.currentThread();
    }

    private static native void nativeInit(ClassLoader loader, String writablePath);
    private static native boolean nativeLaunch(int width, int height);
    private static native void nativeEnterBackground();
    private static native void nativeEnterForeground();
    private static native void nativeFrame();
    private static native void nativeTouch(int phase, int finger, float x, float y);
    private static native void nativeBackKey();

    // What the activity does at start: hand over its class loader and writable folder, then launch
    // with the surface's size.
    public static boolean start(String writablePath, int width, int height) {
        nativeInit(TestActivity.class.getClassLoader(), writablePath);
        return nativeLaunch(width, height);
    }

    public static void pause() {
        nativeEnterBackground();
    }

    public static void resume() {
        nativeEnterForeground();
    }

    public static void frames(int count) {
        for (int i = 0; i < count; ++i) nativeFrame();
    }

    public static void backKey() {
        nativeBackKey();
    }
}

// A class without the activity's native methods.
final class Plain {
    public static void popup1() {}
}

// A class that cannot be initialised: looking a method up on it fails.
final class Broken {
    static final int value = Integer.parseInt("not a number");

    public static void popup1() {}
}
