// The player behind the desktop program's --autoplay: its fingers, keys and text go through the
// host's input port (so --record keeps them and a covering ad takes their taps), and the run's exit
// status says whether every surgery reached its report card.
#include "hosts/desktop/cli/Player.h"
#include "tools/autoplay/AutoPlayer.h"

#include "engine/core/Log.h"

namespace desktop
{
namespace
{
class PortInput : public autoplay::Input
{
public:
    explicit PortInput(InputPort& port) : port_(port) {}
    void touch(engine::TouchPhase phase, engine::Vec2 point, int finger) override
    {
        port_.touch(phase, point, finger);
    }
    void keyBack() override { port_.keyBack(); }
    void type(const std::string& utf8) override { port_.text(utf8, true); }
    void backspace() override { port_.backspace(); }

private:
    InputPort& port_;
};

class DesktopPlayer : public Player
{
public:
    explicit DesktopPlayer(const PlayerContext& context)
        : input_(context.input), player_(autoplay::PlayerConfig{context.surgeries}, input_, context.random)
    {
    }

    bool step() override { return player_.step(); }

    std::string report() const override
    {
        return std::string("autoplay: ") +
               (player_.succeeded() ? "every surgery is done" : "not every surgery is done") + "\n" +
               player_.report();
    }

    // Exit status 3: some surgery did not reach its report card with its stamp (it failed or was not
    // reached).
    int exitStatus() const override { return player_.succeeded() ? 0 : 3; }

private:
    PortInput input_;
    autoplay::AutoPlayer player_;
};
} // namespace

void installAutoplayPlayer()
{
    setPlayerFactory(
        [](const PlayerContext& context) -> std::unique_ptr<Player>
        {
            if (const std::string why = autoplay::unplayable(context.surgeries); !why.empty())
            {
                engine::log(engine::LogLevel::Error, "autoplay: " + why);
                return nullptr;
            }
            return std::make_unique<DesktopPlayer>(context);
        });
}

} // namespace desktop
