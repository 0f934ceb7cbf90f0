#pragma once
// Opens web addresses in the desktop's browser.
#include "engine/platform/UrlOpener.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace desktop
{

// Hands each address that passes the http/https check to a launcher program (xdg-open) started
// directly, with the address as its one argument: no shell ever sees it. Records like
// RecordingUrlOpener, so dumps are the same with or without a browser.
class DesktopUrlOpener : public engine::UrlOpener
{
public:
    // `launcher` is looked up on PATH unless it contains a slash.
    explicit DesktopUrlOpener(std::string launcher = "xdg-open");
    // Collects launchers that have finished; does not wait for the others.
    ~DesktopUrlOpener() override;
    DesktopUrlOpener(const DesktopUrlOpener&) = delete;
    DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

    nlohmann::json toJson() const override { return record_.toJson(); }
    const engine::RecordingUrlOpener& record() const { return record_; }

    // Waits until every launcher started so far has exited.
    void waitForLaunchers();

protected:
    bool openWebAddress(const std::string& url) override;

private:
    void collectFinished();

    std::string launcher_;
    engine::RecordingUrlOpener record_;
    std::vector<pid_t> running_;
};

} // namespace desktop
