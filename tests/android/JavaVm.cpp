/*
 * Starts one Java VM before the first test and destroys it after the last, through a global
 * googletest environment that also builds a class loader over the test classes. The VM, the main
 * thread's env and the loader sit in file-level pointers, null until that set-up has run, so
 * static initialisers cannot use them. Classes are loaded by name through the loader, and the
 * activity helpers share one cached class whose static methods they call. They all use the main
 * thread's env, so they must run on that thread.
 */
#include "JavaVm.h"

#include <cstdarg>
#include <string>

namespace jnitest
{

namespace
{

JavaVM* theVm = nullptr;
// Valid only on the thread that created the VM; another thread needs an env of its own by
// attaching.
JNIEnv* mainEnv = nullptr;
jobject loader = nullptr;

// The exception is cleared because most JNI calls are illegal while one is pending. The failure is
// non-fatal, so the caller carries on.
void expectNoException(const char* what)
{
    if (mainEnv->ExceptionCheck())
    {
        mainEnv->ExceptionDescribe();
        mainEnv->ExceptionClear();
        ADD_FAILURE() << what << " threw";
    }
}

// new URLClassLoader(new URL[] {new File(dir).toURI().toURL()}), parented by the system loader.
jobject makeLoader(JNIEnv* e, const char* dir)
{
    // Popping this frame frees the local references together on success and failure alike. The ten
    // made below fit in its 16.
    if (e->PushLocalFrame(16) != JNI_OK) return nullptr;
    jobject made = nullptr;
    // Each step runs only while nothing has thrown.
    auto ok = [e] { return !e->ExceptionCheck(); };
    jclass fileClass = e->FindClass("java/io/File");
    jclass uriClass = ok() ? e->FindClass("java/net/URI") : nullptr;
    jclass urlClass = ok() ? e->FindClass("java/net/URL") : nullptr;
    jclass loaderClass = ok() ? e->FindClass("java/net/URLClassLoader") : nullptr;
    jmethodID newFile = ok() ? e->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V") : nullptr;
    jmethodID toUri = ok() ? e->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;") : nullptr;
    jmethodID toUrl = ok() ? e->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;") : nullptr;
    jmethodID newLoader = ok() ? e->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V") : nullptr;
    jstring path = ok() ? e->NewStringUTF(dir) : nullptr;
    jobject file = ok() ? e->NewObject(fileClass, newFile, path) : nullptr;
    // toURI ends the path of an existing directory with a slash, and URLClassLoader takes only
    // such a URL for a folder of classes.
    jobject uri = ok() ? e->CallObjectMethod(file, toUri) : nullptr;
    jobject url = ok() ? e->CallObjectMethod(uri, toUrl) : nullptr;
    jobjectArray urls = ok() ? e->NewObjectArray(1, urlClass, url) : nullptr;
    if (ok()) made = e->NewObject(loaderClass, newLoader, urls);
    // Taken before the pop, which ends the local reference. A pending exception is left for SetUp
    // to report.
    jobject global = ok() && made ? e->NewGlobalRef(made) : nullptr;
    e->PopLocalFrame(nullptr);
    return global;
}

class JavaVmEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // -Xcheck:jni reports JNI misuse (calls made with an exception pending, bad references);
        // -Xrs leaves the process's termination signals alone.
        JavaVMOption options[] = {{const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        // An option the VM does not know makes its creation fail instead of being dropped
        // silently.
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&theVm, reinterpret_cast<void**>(&mainEnv), &args), JNI_OK);
        loader = makeLoader(mainEnv, MEDIPLUME_TEST_CLASSES);
        // Comes before the null check so that the Java exception behind a missing loader is
        // printed.
        expectNoException("making the class loader");
        ASSERT_NE(loader, nullptr);
    }

    void TearDown() override
    {
        if (!theVm) return;
        mainEnv->DeleteGlobalRef(loader);
        // Waits for other non-daemon Java threads to end, so a native thread left attached would
        // hang the program here.
        theVm->DestroyJavaVM();
        theVm = nullptr;
        mainEnv = nullptr;
    }
};

// Registered during static initialisation, before main runs the tests; googletest owns and deletes
// the object.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

jclass activityClass()
{
    // Loaded at the first call, which must come after SetUp, and kept as a global reference from
    // then on.
    static jclass cls = appClass(kActivity);
    return cls;
}

} // namespace

JavaVM* vm()
{
    return theVm;
}
JNIEnv* env()
{
    return mainEnv;
}
jobject appClassLoader()
{
    return loader;
}

jclass appClass(const std::string& classPath)
{
    // loadClass wants dots where JNI paths have slashes: com/mediplume/test/TestActivity becomes
    // com.mediplume.test.TestActivity.
    std::string name = classPath;
    for (char& c : name)
        if (c == '/') c = '.';
    if (mainEnv->PushLocalFrame(4) != JNI_OK) return nullptr;
    jclass loaderClass = mainEnv->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        mainEnv->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jobject found = mainEnv->CallObjectMethod(loader, loadClass, mainEnv->NewStringUTF(name.c_str()));
    expectNoException(("loading " + classPath).c_str());
    // The caller owns this reference; a class that was not found gives null and a recorded
    // failure.
    auto* global = found ? static_cast<jclass>(mainEnv->NewGlobalRef(found)) : nullptr;
    mainEnv->PopLocalFrame(nullptr);
    return global;
}

std::vector<std::u16string> takeCalls()
{
    jmethodID take = mainEnv->GetStaticMethodID(activityClass(), "takeCalls", "()[Ljava/lang/String;");
    auto* array = static_cast<jobjectArray>(mainEnv->CallStaticObjectMethod(activityClass(), take));
    expectNoException("takeCalls");
    std::vector<std::u16string> calls;
    for (jsize i = 0; array && i < mainEnv->GetArrayLength(array); ++i)
    {
        auto* s = static_cast<jstring>(mainEnv->GetObjectArrayElement(array, i));
        const jchar* chars = mainEnv->GetStringChars(s, nullptr);
        // The length is passed explicitly because GetStringChars promises no terminator, and a NUL
        // inside the text must survive.
        calls.emplace_back(reinterpret_cast<const char16_t*>(chars), mainEnv->GetStringLength(s));
        mainEnv->ReleaseStringChars(s, chars);
        // This thread never returns to Java, which would free its local references, so each is
        // dropped by hand.
        mainEnv->DeleteLocalRef(s);
    }
    mainEnv->DeleteLocalRef(array);
    return calls;
}

bool lastCallThreadAlive()
{
    jfieldID field = mainEnv->GetStaticFieldID(activityClass(), "lastThread", "Ljava/lang/Thread;");
    jobject thread = mainEnv->GetStaticObjectField(activityClass(), field);
    // With no thread recorded the answer is false, the same as for one that has ended.
    if (!thread) return false;
    jclass threadClass = mainEnv->FindClass("java/lang/Thread");
    const bool alive =
        mainEnv->CallBooleanMethod(thread, mainEnv->GetMethodID(threadClass, "isAlive", "()Z"));
    mainEnv->DeleteLocalRef(threadClass);
    mainEnv->DeleteLocalRef(thread);
    return alive;
}

// The variadic arguments are unchecked and must match the signature: "(I)V" takes one int.
void callActivity(const char* method, const char* signature, ...)
{
    jmethodID id = mainEnv->GetStaticMethodID(activityClass(), method, signature);
    ASSERT_NE(id, nullptr) << method;
    va_list args;
    va_start(args, signature);
    mainEnv->CallStaticVoidMethodV(activityClass(), id, args);
    va_end(args);
    expectNoException(method);
}

bool startActivity(const std::string& writablePath, int width, int height)
{
    jmethodID id = mainEnv->GetStaticMethodID(activityClass(), "start", "(Ljava/lang/String;II)Z");
    jstring path = mainEnv->NewStringUTF(writablePath.c_str());
    const bool started = mainEnv->CallStaticBooleanMethod(activityClass(), id, path, width, height);
    // DeleteLocalRef is allowed while an exception is pending, so it can precede the check.
    mainEnv->DeleteLocalRef(path);
    expectNoException("start");
    return started;
}

} // namespace jnitest
