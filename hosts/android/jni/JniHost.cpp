#include "hosts/android/jni/JniHost.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

#include <algorithm>
#include <vector>

namespace androidhost
{

namespace
{

constexpr const char* kNoArgs = "()V";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";

// Detaches a thread that threadEnv attached, as the thread ends: an attached thread that ends
// without detaching keeps its Java thread alive and stops the VM from shutting down.
struct Attachment
{
    JavaVM* vm = nullptr;
    ~Attachment()
    {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment attachment;

void skipped(const std::string& classPath, const std::string& method, const char* why)
{
    engine::logDebug("host call skipped: " + classPath + "." + method + " (" + why + ")");
}

// JNI reads method names as modified UTF-8 and Android's checked JNI aborts on malformed names; the
// host's methods have plain names, so anything else is simply not found.
bool isPlainName(const std::string& name)
{
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// A byte that makes no character becomes one U+FFFD.
std::u16string toUtf16(const std::string& utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    engine::utf8ForEach(utf8,
                        [&](engine::Utf8Char c, std::string_view)
                        {
                            char32_t code = c.code;
                            if (code < 0x10000)
                            {
                                out.push_back(static_cast<char16_t>(code));
                                return;
                            }
                            code -= 0x10000;
                            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
                            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
                        });
    return out;
}

} // namespace

JNIEnv* threadEnv(JavaVM* vm)
{
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    const jint result = vm->AttachCurrentThread(&attached, nullptr);
#else
    const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (result != JNI_OK) return nullptr;
    attachment.vm = vm;
    return attached;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8)
{
    const std::u16string text = toUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (!s) env->ExceptionClear();
    return s;
}

JniHost::JniHost(JavaVM* vm, jobject classLoader) : vm_(vm)
{
    JNIEnv* env = threadEnv(vm_);
    if (!env || !classLoader) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (loaderClass)
    {
        loadClass_ = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        env->DeleteLocalRef(loaderClass);
    }
    if (loadClass_) loader_ = env->NewGlobalRef(classLoader);
    env->ExceptionClear();
}

JniHost::~JniHost()
{
    if (!loader_) return;
    if (JNIEnv* env = threadEnv(vm_)) env->DeleteGlobalRef(loader_);
}

jclass JniHost::findClass(JNIEnv* env, const std::string& classPath) const
{
    // ClassLoader.loadClass takes the binary name, with dots.
    std::string name = classPath;
    std::replace(name.begin(), name.end(), '/', '.');
    jstring javaName = newJavaString(env, name);
    if (!javaName) return nullptr;
    auto* found = static_cast<jclass>(env->CallObjectMethod(loader_, loadClass_, javaName));
    env->DeleteLocalRef(javaName);
    if (env->ExceptionCheck())
    {
        env->ExceptionClear(); // ClassNotFoundException, or the loader failed
        if (found) env->DeleteLocalRef(found);
        return nullptr;
    }
    return found;
}

bool JniHost::callStatic(const std::string& classPath, const std::string& method,
                         const std::string& signature, const std::optional<std::string>& arg)
{
    requests_.callStatic(classPath, method, signature, arg);

    // Only the shapes this host can pass: calling a method with arguments that do not match its
    // signature is undefined in JNI.
    const bool takesString = signature == kStringArg;
    if (!takesString && signature != kNoArgs)
    {
        skipped(classPath, method, "unsupported signature");
        return false;
    }
    if (takesString != arg.has_value())
    {
        skipped(classPath, method, "argument does not fit the signature");
        return false;
    }
    if (!isPlainName(method))
    {
        skipped(classPath, method, "no such method");
        return false;
    }

    JNIEnv* env = threadEnv(vm_);
    if (!env || !loader_)
    {
        skipped(classPath, method, "no Java VM");
        return false;
    }
    // Every local reference made below goes with the frame.
    if (env->PushLocalFrame(4) != JNI_OK)
    {
        env->ExceptionClear();
        skipped(classPath, method, "out of local references");
        return false;
    }
    const char* missing = nullptr;
    jclass cls = findClass(env, classPath);
    jmethodID id = nullptr;
    if (!cls)
        missing = "class not found";
    else if (!(id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str())))
    {
        env->ExceptionClear(); // NoSuchMethodError, or the class failed to initialise
        missing = "no such method";
    }
    if (missing)
    {
        env->PopLocalFrame(nullptr);
        skipped(classPath, method, missing);
        return false;
    }

    if (takesString)
    {
        if (jstring text = newJavaString(env, *arg))
            env->CallStaticVoidMethod(cls, id, text);
        else
            missing = "out of memory";
    }
    else
    {
        env->CallStaticVoidMethod(cls, id);
    }
    if (env->ExceptionCheck())
    {
        // The host's own failure: the game goes on.
        env->ExceptionClear();
        engine::logDebug("host call threw: " + classPath + "." + method);
    }
    env->PopLocalFrame(nullptr);
    if (missing)
    {
        skipped(classPath, method, missing);
        return false;
    }
    return true;
}

} // namespace androidhost
