#include "engine/media/ParticleSystem.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/media/AssetFile.h"
#include "engine/media/TextureCache.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine
{

ParticleSystem* ParticleSystem::create(const std::string& plistFile)
{
    ParticleSystem* ps = make<ParticleSystem>();
    ps->file_ = plistFile;
    auto found = readFirstGood<ParticleConfig>(plistFile, [](const std::string& path, std::string&)
                                               { return readParticlePlist(path); });
    if (!found) return ps; // said why
    const std::string& path = found->path;
    std::optional<ParticleConfig> config = std::move(found->value);

    // The named picture wins when it can be found (next to the file, or on the search paths);
    // otherwise the embedded one is used.
    const std::string& name = config->textureFileName;
    std::string named;
    if (!name.empty())
    {
        const std::string beside = (std::filesystem::path(path).parent_path() / name).string();
        named = fileUtils().exists(name) ? name : (std::filesystem::is_regular_file(beside) ? beside : "");
    }
    if (!named.empty())
        ps->textureKey_ = named;
    else if (config->textureImage)
    {
        // Every system of this file draws the one picture: it is kept once, in the cache.
        ps->textureKey_ = plistFile + "#textureImageData";
        if (!textureCache().find(ps->textureKey_))
            textureCache().add(ps->textureKey_, std::move(*config->textureImage));
    }
    else
        ps->textureKey_ = name; // missing: the cache reports it
    if (!ps->textureKey_.empty()) ps->texture_ = textureCache().share(ps->textureKey_);
    config->textureImage.reset();
    ps->emitter_ = std::make_unique<ParticleEmitter>(std::move(*config));
    return ps;
}

ParticleSystem::ParticleSystem() = default;

void ParticleSystem::start()
{
    if (emitter_) emitter_->start();
}

void ParticleSystem::stop()
{
    if (emitter_) emitter_->stop();
}

void ParticleSystem::resetSystem()
{
    if (emitter_) emitter_->restart();
}

void ParticleSystem::setDuration(float seconds)
{
    if (emitter_) emitter_->setDuration(seconds);
}

bool ParticleSystem::isActive() const
{
    return emitter_ && emitter_->isActive();
}

int ParticleSystem::particleCount() const
{
    return emitter_ ? emitter_->activeCount() : 0;
}

AffineTransform ParticleSystem::particleToWorldTransform() const
{
    const Node* p = parent();
    // The scene's own space is the world.
    if (!p || (dynamic_cast<const Scene*>(p) && !p->parent())) return AffineTransform::identity();
    return p->nodeToWorldTransform();
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit()
{
    Node::onExit();
    unscheduleUpdate();
}

void ParticleSystem::update(float dt)
{
    if (emitter_)
    {
        const AffineTransform toParent = nodeToParentTransform();
        const Vec2 origin = toParent.apply({0, 0});
        emitter_->setEmitPosition({origin.x, origin.y});
        // The node's own turn carries over to where its particles fly and fall.
        const Vec2 xAxis = toParent.apply({1, 0});
        emitter_->setEmitTurn(std::atan2(xAxis.y - origin.y, xAxis.x - origin.x));
        emitter_->update(dt, sharedRandom());
    }
    // The scheduler keeps this node alive until its update returns.
    if (autoRemove_ && (!emitter_ || emitter_->done())) removeFromParent(true);
}

void ParticleSystem::describe(nlohmann::json& out) const
{
    out["particles"] = file_;
    out["active"] = isActive();
}

} // namespace engine
