#pragma once
// Small capabilities some node kinds have, so actions can drive them without knowing the kind.
#include <string>

namespace engine
{

// A node with a percentage (progress timers).
class HasPercentage
{
public:
    virtual ~HasPercentage() = default;
    virtual float percentage() const = 0;
    virtual void setPercentage(float p) = 0;
};

// A node whose picture comes from an image file (sprites).
class HasImage
{
public:
    virtual ~HasImage() = default;
    virtual void setImageFile(const std::string& file) = 0;
    virtual void setFlippedX(bool on) = 0;
    virtual void setFlippedY(bool on) = 0;
};

} // namespace engine
