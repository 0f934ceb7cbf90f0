#pragma once
// A particle system read from a ".plist" file, updated every frame with the shared random generator
// while it is in the running scene. Particles are emitted at the node's origin, in its parent's
// space (free particles: moving the node leaves live particles where they are). Turning the node
// turns where new particles fly and which way gravity pulls them.
#include "engine/core/Node.h"
#include "engine/media/ParticleSim.h"

#include <memory>
#include <string>

namespace engine
{

struct Texture;

class ParticleSystem : public Node
{
public:
    // A missing or unreadable file gives a system that never emits (and one warning).
    static ParticleSystem* create(const std::string& plistFile);
    ParticleSystem();
    void start();       // starts (or resumes) emitting
    void stop();        // stops emitting; live particles finish
    void resetSystem(); // clears and starts again
    void stopSystem() { stop(); }
    void setDuration(float seconds); // -1 forever
    bool isActive() const;
    int particleCount() const;
    // Removes the node when the system has finished (one-shot bursts).
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    const std::string& file() const { return file_; }
    const ParticleEmitter* emitter() const { return emitter_.get(); }
    // The texture the particles are drawn with (a file or the embedded image's key in the texture
    // cache); empty when the file names none.
    const std::string& textureKey() const { return textureKey_; }
    // The same texture; null when there is none.
    const Texture* texture() const { return texture_.get(); }
    // Particles live in the parent's space: particle p is drawn centred at
    // particleToWorldTransform().apply(p.origin + p.position), p.size points across.
    AffineTransform particleToWorldTransform() const;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "ParticleSystem"; }
    void describe(nlohmann::json& out) const override; // "particles", "active"

private:
    std::string file_;
    std::string textureKey_;
    std::shared_ptr<const Texture> texture_;
    std::unique_ptr<ParticleEmitter> emitter_;
    bool autoRemove_ = false;
};

} // namespace engine
