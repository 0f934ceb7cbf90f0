#include "hosts/desktop/services/SdlMessageBox.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace desktop
{
namespace
{
// SDL shows a dialog in a process of its own, forked from this one, and waits for it to end: a
// signal cannot reach the waiting frame loop. The forked process writes its id here, in memory
// shared with this process, so that a signal handler here can end it.
struct DialogWatch
{
    std::atomic<pid_t> child{0};
    std::atomic<int> opening{0};
    std::atomic<int> cancelled{0};
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

std::atomic<DialogWatch*> gWatch{nullptr};

// In every forked child (a fork handler): the dialog's process makes itself known.
void inForkedChild()
{
    DialogWatch* w = gWatch.load();
    if (!w || !w->opening.load()) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // the dialog goes with the game, however it ends
    w->child.store(::getpid());
    if (w->cancelled.load()) ::_exit(1); // a signal came while it was opening
}

DialogWatch* watch()
{
    static DialogWatch* const w = []() -> DialogWatch*
    {
        void* page =
            ::mmap(nullptr, sizeof(DialogWatch), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) return nullptr;
        auto* made = new (page) DialogWatch();
        gWatch.store(made);
        ::pthread_atfork(nullptr, nullptr, inForkedChild);
        return made;
    }();
    return w;
}
} // namespace

void SdlMessageBox::closeForSignal()
{
    DialogWatch* w = gWatch.load();
    if (!w) return;
    const pid_t child = w->child.load();
    if (child == ::getpid()) ::_exit(1); // the dialog's own process, which shares the handler
    w->cancelled.store(1);
    if (child > 0) ::kill(child, SIGKILL);
}

int SdlMessageBox::run(const std::string& message, const std::string& title, bool question)
{
    DialogWatch* w = watch();
    if (w && w->cancelled.load()) return -1;
    const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"},
    };
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION, window_, title.c_str(), message.c_str(), question ? 2 : 1,
        question ? yesNo : ok,      nullptr};
    if (w) w->opening.store(1);
    int button = -1;
    const int rc = SDL_ShowMessageBox(&box, &button);
    if (w)
    {
        w->opening.store(0);
        w->child.store(0);
        if (w->cancelled.load())
        {
            engine::logInfo("the dialog \"" + message + "\" was closed by a signal");
            return -1;
        }
    }
    if (rc != 0)
    {
        engine::log(engine::LogLevel::Warning, "could not show the dialog \"" + message + "\" (" +
                                                   SDL_GetError() + ")" + (question ? ": taken as no" : ""));
        return -1;
    }
    return button;
}

void SdlMessageBox::show(const std::string& message, const std::string& title)
{
    record_.show(message, title);
    if (showDialogs_) run(message, title, false);
}

bool SdlMessageBox::ask(const std::string& message, const std::string& title)
{
    record_.show(message, title);
    if (!showDialogs_)
    {
        if (window_)
            engine::logInfo("\"" + message + "\" is answered no: a driven run never waits on a dialog");
        return false;
    }
    return run(message, title, true) == 1;
}

} // namespace desktop
