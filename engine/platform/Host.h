#pragma once
// Static calls into the host program (the Android activity's Java class, or the desktop host).
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine
{

class Host
{
public:
    virtual ~Host() = default;

    // Calls the static method `method` with the JNI-style `signature` (e.g. "()V",
    // "(Ljava/lang/String;)V") on the class at the slash-separated `classPath`, passing `arg` as its
    // one string argument when given. Returns false when the class or method cannot be found: the
    // call is then skipped, nothing else happens.
    virtual bool callStatic(const std::string& classPath, const std::string& method,
                            const std::string& signature,
                            const std::optional<std::string>& arg = std::nullopt) = 0;

    // This service's section of the state dump: [{t, class, method, signature, arg}], arg null when
    // none was passed.
    virtual nlohmann::json toJson() const = 0;
};

struct HostCall
{
    double t = 0;
    std::string classPath;
    std::string method;
    std::string signature;
    std::optional<std::string> arg;
};

// Finds every method and records the calls.
class RecordingHost : public Host
{
public:
    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                    const std::optional<std::string>& arg = std::nullopt) override;
    nlohmann::json toJson() const override;

    const std::vector<HostCall>& calls() const { return calls_; }

private:
    std::vector<HostCall> calls_;
};

} // namespace engine
