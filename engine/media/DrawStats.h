#pragma once
// What drawing holds and what it costs, as the renderers report it and the state dump shows it:
// the decoded pixels held now (textures on a renderer, pictures made in memory) and the last drawn
// frame's draw calls and quads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

// Holds a count of decoded pixel bytes under a name for as long as it lives: a renderer keeps one
// per texture, a picture made in memory one for its pixels.
class HeldPixels
{
public:
    HeldPixels() = default;
    HeldPixels(std::string name, std::size_t bytes);
    ~HeldPixels();
    HeldPixels(HeldPixels&& other) noexcept;
    HeldPixels& operator=(HeldPixels&& other) noexcept;
    HeldPixels(const HeldPixels&) = delete;
    HeldPixels& operator=(const HeldPixels&) = delete;

    std::size_t bytes() const { return bytes_; }

private:
    void drop();
    std::uint64_t id_ = 0;
    std::size_t bytes_ = 0;
};

struct HeldPicture
{
    std::string name;
    std::size_t bytes = 0;
};

struct HeldSummary
{
    std::size_t count = 0;
    std::size_t bytes = 0;
    std::vector<HeldPicture> largest; // biggest first; equal sizes by name
};

// Everything held now, with the `largest` biggest by name (one row a name, its holds summed).
HeldSummary heldPixels(std::size_t largest = 5);
// The most bytes held at any one moment since the last reset (within a frame too: a picture
// decoded before another is let go counts with it).
std::size_t mostHeldBytes();
void resetMostHeldBytes();

// The work one frame sent to the GPU.
struct FrameCost
{
    int drawCalls = 0;
    int quads = 0;
};

// Renderers report each frame they finish; nothing drawn yet reads as zero.
void noteFrameDrawn(FrameCost cost);
FrameCost lastFrameDrawn();

} // namespace engine
