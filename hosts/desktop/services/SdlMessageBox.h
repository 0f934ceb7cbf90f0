#pragma once
// Message boxes as desktop dialogs.
#include "engine/platform/MessageBox.h"

struct SDL_Window;

namespace desktop
{

// Shows each box as a modal SDL dialog over the game's window, or only records it and answers no
// (headless, and in runs that are driven rather than played, which never wait on a dialog); records
// every box like RecordingMessageBox.
class SdlMessageBox : public engine::MessageBox
{
public:
    explicit SdlMessageBox(bool showDialogs) : showDialogs_(showDialogs) {}

    // The window the dialogs belong to; null for none.
    void setWindow(SDL_Window* window) { window_ = window; }

    void show(const std::string& message, const std::string& title) override;
    // Asks a yes/no question, recorded like a box; true when the answer is yes. Without dialogs
    // the answer is no.
    bool ask(const std::string& message, const std::string& title);
    nlohmann::json toJson() const override { return record_.toJson(); }
    const engine::RecordingMessageBox& record() const { return record_; }

    // For a signal handler (async-signal-safe): closes the dialog open now, if any, so that its call
    // returns as if answered no, and keeps later ones from opening. The caller's loop then sees the
    // signal and ends the run.
    static void closeForSignal();

private:
    // Runs the dialog; the pressed button's id, or -1 when none was pressed.
    int run(const std::string& message, const std::string& title, bool question);

    bool showDialogs_;
    SDL_Window* window_ = nullptr;
    engine::RecordingMessageBox record_;
};

} // namespace desktop
