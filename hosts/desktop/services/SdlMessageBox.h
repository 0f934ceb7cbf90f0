#pragma once
// Message boxes as desktop dialogs.
#include "engine/platform/MessageBox.h"

struct SDL_Window;

namespace desktop
{

// Shows each box as a modal SDL dialog over the game's window (or recorded only, headless), and
// records it like RecordingMessageBox.
class SdlMessageBox : public engine::MessageBox
{
public:
    explicit SdlMessageBox(bool showDialogs) : showDialogs_(showDialogs) {}

    // The window the dialogs belong to; null for none.
    void setWindow(SDL_Window* window) { window_ = window; }

    void show(const std::string& message, const std::string& title) override;
    // Asks a yes/no question, recorded like a box; true when the answer is yes. Without dialogs
    // (headless) the answer is no.
    bool ask(const std::string& message, const std::string& title);
    nlohmann::json toJson() const override { return record_.toJson(); }
    const engine::RecordingMessageBox& record() const { return record_; }

private:
    bool showDialogs_;
    SDL_Window* window_ = nullptr;
    engine::RecordingMessageBox record_;
};

} // namespace desktop
