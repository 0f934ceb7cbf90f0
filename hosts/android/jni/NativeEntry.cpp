/*
 * Carries the activity's calls into the game. JNI_OnLoad keeps the VM and binds the functions here
 * to the activity's class. After that nativeInit installs the services and makes the start-up
 * object, nativeLaunch gives the director its frame size and starts the application, and the
 * frame, touch, key and lifecycle functions pass their events on. While owner() is empty those
 * functions do nothing and nativeLaunch returns false.
 */
#include "hosts/android/jni/NativeEntry.h"

#include "hosts/android/jni/JniHost.h"

#include "game/app/Entry.h"
#include "game/app/Settings.h"

#include "engine/core/Director.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileStore.h"
#include "engine/platform/Services.h"

#include <iterator>
#include <memory>
#include <string>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace androidhost
{

namespace
{

JavaVM* loadedVm = nullptr;

// The process-wide owner of the start-up object: it lives until the process ends.
std::unique_ptr<engine::Application>& owner()
{
    static std::unique_ptr<engine::Application> app;
    return app;
}

// Writes straight to the system log on Android, so nativeInit can call it before the log sink is
// set.
void logMain(const char* text)
{
#ifdef __ANDROID__
    __android_log_write(ANDROID_LOG_DEBUG, "main", text);
#else
    engine::logDebug(std::string("main: ") + text);
#endif
}

#ifdef __ANDROID__
// A level other than Debug, Info or Warning is logged as an error.
void toAndroidLog(engine::LogLevel level, std::string_view text)
{
    const int priority = level == engine::LogLevel::Debug     ? ANDROID_LOG_DEBUG
                         : level == engine::LogLevel::Info    ? ANDROID_LOG_INFO
                         : level == engine::LogLevel::Warning ? ANDROID_LOG_WARN
                                                              : ANDROID_LOG_ERROR;
    // A string_view need not end in a null byte, which the C call relies on, so the text is copied
    // into a string first.
    __android_log_write(priority, "mediplume", std::string(text).c_str());
}
#endif

// Copies the characters before releasing them, as the pointer is invalid afterwards. A null string
// and a failed read both give an empty string with no exception pending, and nativeInit takes that
// as having no writable path.
std::string javaToUtf8(JNIEnv* env, jstring text)
{
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars)
    {
        env->ExceptionClear();
        return {};
    }
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

void nativeInit(JNIEnv* env, jclass, jobject classLoader, jstring writablePath)
{
    logMain(__func__);
#ifdef __ANDROID__
    engine::setLogSink(&toAndroidLog);
#endif
    JavaVM* vm = loadedVm;
    // If JNI_OnLoad stored no VM, the one behind env serves. If that fails too, the host gets
    // null: it then records the calls and skips them.
    if (!vm && env->GetJavaVM(&vm) != JNI_OK) vm = nullptr;

    const std::string writable = javaToUtf8(env, writablePath);
    engine::Services services = engine::Services::recording();
    services.host = std::make_unique<JniHost>(vm, classLoader);
    // Without a path the store of the recording set stays in place and the writable path is left
    // as it was.
    if (!writable.empty())
    {
        engine::fileUtils().setWritablePath(writable);
        services.store = std::make_unique<engine::FileStore>(writable);
    }
    engine::installServices(std::move(services));

    // The one that was there goes before the new one is made.
    owner().reset();
    owner() = game::createApplication();
}

jboolean nativeLaunch(JNIEnv*, jclass, jint width, jint height)
{
    if (!owner()) return JNI_FALSE;
    // Set before the launch callback, so the application starts with the real surface size.
    engine::director().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    return owner()->applicationDidFinishLaunching() ? JNI_TRUE : JNI_FALSE;
}

void nativeEnterBackground(JNIEnv*, jclass)
{
    if (owner()) owner()->applicationDidEnterBackground();
}

void nativeEnterForeground(JNIEnv*, jclass)
{
    if (owner()) owner()->applicationWillEnterForeground();
}

void nativeFrame(JNIEnv*, jclass)
{
    if (owner()) engine::director().tick();
}

void nativeTouch(JNIEnv*, jclass, jint phase, jint finger, jfloat x, jfloat y)
{
    // The order is the phase numbering Java sends: 2 picks Ended.
    constexpr engine::TouchPhase kPhases[] = {engine::TouchPhase::Began, engine::TouchPhase::Moved,
                                              engine::TouchPhase::Ended, engine::TouchPhase::Cancelled};
    // A phase of -1 or 4 is dropped here, before it can index past the table.
    if (!owner() || phase < 0 || phase >= static_cast<jint>(std::size(kPhases))) return;
    engine::director().queueTouch(kPhases[phase], finger, {x, y});
}

void nativeBackKey(JNIEnv*, jclass)
{
    if (owner()) engine::director().queueKeyRelease(engine::kKeyBack);
}

} // namespace

JavaVM* javaVM()
{
    return loadedVm;
}

engine::Application* application()
{
    return owner().get();
}

bool registerNatives(JNIEnv* env, jclass activityClass)
{
    // JNINativeMethod's fields are char* in older jni.h versions.
    static char init[] = "nativeInit", initSig[] = "(Ljava/lang/ClassLoader;Ljava/lang/String;)V";
    static char launch[] = "nativeLaunch", launchSig[] = "(II)Z";
    static char background[] = "nativeEnterBackground", foreground[] = "nativeEnterForeground";
    static char frame[] = "nativeFrame", back[] = "nativeBackKey", noArgs[] = "()V";
    static char touch[] = "nativeTouch", touchSig[] = "(IIFF)V";
    // Each signature must match its function's parameters after JNIEnv and jclass, since
    // RegisterNatives cannot check the C++ side: (IIFF)V stands for the two jints and two jfloats
    // of nativeTouch. The jclass parameter means the Java methods are static.
    const JNINativeMethod methods[] = {
        {init, initSig, reinterpret_cast<void*>(&nativeInit)},
        {launch, launchSig, reinterpret_cast<void*>(&nativeLaunch)},
        {background, noArgs, reinterpret_cast<void*>(&nativeEnterBackground)},
        {foreground, noArgs, reinterpret_cast<void*>(&nativeEnterForeground)},
        {frame, noArgs, reinterpret_cast<void*>(&nativeFrame)},
        {touch, touchSig, reinterpret_cast<void*>(&nativeTouch)},
        {back, noArgs, reinterpret_cast<void*>(&nativeBackKey)},
    };
    if (!activityClass) return false;
    if (env->RegisterNatives(activityClass, methods, static_cast<jint>(std::size(methods))) == JNI_OK)
        return true;
    env->ExceptionClear(); // NoSuchMethodError
    return false;
}

} // namespace androidhost

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    androidhost::loadedVm = vm;
    void* env = nullptr;
    // The thread that loads the library already belongs to the VM, so GetEnv is enough and nothing
    // is attached.
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    auto* jni = static_cast<JNIEnv*>(env);
    // Called from System.loadLibrary in the activity, so FindClass searches the app's classes.
    const std::string activity = game::settings::appActivityClassName();
    jclass cls = jni->FindClass(activity.c_str());
    // The exception must be cleared before further JNI calls. The null class then makes
    // registerNatives return false, so both failures leave through the same exit.
    if (!cls) jni->ExceptionClear();
    const bool bound = androidhost::registerNatives(jni, cls);
    if (cls) jni->DeleteLocalRef(cls);
    if (!bound)
    {
        engine::log(engine::LogLevel::Error, "cannot bind the native methods of " + activity);
        // Makes System.loadLibrary throw, so a failed binding shows at load time and not at the
        // first native call.
        return JNI_ERR;
    }
    return JNI_VERSION_1_6;
}
