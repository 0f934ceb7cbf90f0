#pragma once
// The engine's static host calls made through JNI on the activity's Java class.
#include "engine/platform/Host.h"

#include <jni.h>

#include <optional>
#include <string>

namespace androidhost
{

// The JNIEnv of the calling thread. A thread the VM does not know yet is attached on its first call
// and detached again when it ends. Null when there is no VM or it refuses the thread.
JNIEnv* threadEnv(JavaVM* vm);

// A Java string holding `utf8`, or null (with the exception cleared) when the VM cannot make one.
// Decoded here rather than with NewStringUTF, which reads modified UTF-8: characters outside the
// basic plane would arrive garbled and Android's checked JNI aborts on malformed bytes. A malformed
// byte becomes U+FFFD.
jstring newJavaString(JNIEnv* env, const std::string& utf8);

class JniHost : public engine::Host
{
public:
    // Classes are found through `classLoader`, the activity's: FindClass called from a native thread
    // only sees the system classes. The host keeps its own global reference to it.
    JniHost(JavaVM* vm, jobject classLoader);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // Supports the host's void methods taking nothing ("()V", no `arg`) or one string
    // ("(Ljava/lang/String;)V" with `arg`). A missing class or method, another signature or an
    // argument that does not fit it skips the call and returns false. An exception thrown by the
    // Java method is cleared: the call was made and true is returned. No exception is ever left
    // pending on the calling thread.
    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                    const std::optional<std::string>& arg = std::nullopt) override;

    // Every call the game asked for, made or skipped, as the recording host lists them.
    nlohmann::json toJson() const override { return requests_.toJson(); }

private:
    // A local reference to the class, or null with the exception cleared.
    jclass findClass(JNIEnv* env, const std::string& classPath) const;

    JavaVM* vm_;
    jobject loader_ = nullptr; // global reference
    jmethodID loadClass_ = nullptr;
    engine::RecordingHost requests_;
};

} // namespace androidhost
