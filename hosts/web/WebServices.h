#pragma once
// The web's services: sound through Web Audio, the store in the page's local storage, the host's
// calls as the browser can answer them, new tabs for web addresses and the page's own message box.
// Each keeps the same records as the desktop's, so a dump in the browser reads as one on the desktop.
#include "engine/platform/Services.h"

#include <functional>
#include <string>

namespace web
{

// Plays through the page's AudioContext, which the browser starts at the first touch or key; the
// browser decodes the files (MP3 too). Requests are recorded as on the desktop (DeviceAudio).
class WebAudio : public engine::DeviceAudio
{
public:
    // Maps an asset name to the file to play; empty for a file that is not there.
    explicit WebAudio(std::function<std::string(const std::string&)> resolve);

protected:
    bool live() const override { return device_; }
    void deviceMusic(const std::string& file, bool loop, double volume) override;
    void devicePauseMusic() override;
    void deviceResumeMusic() override;
    void deviceStopMusic() override;
    void deviceMusicVolume(double volume) override;
    void deviceEffect(unsigned id, const std::string& file, bool loop, double pitch, double pan,
                      double gain) override;
    void deviceStopEffect(unsigned id) override;
    void deviceStopAllEffects() override;
    void deviceEffectsVolume(double volume) override;

private:
    // The file to play, or empty (warned about once) when there is none.
    std::string resolve(const std::string& file) const;

    std::function<std::string(const std::string&)> resolve_;
    bool device_ = false;
};

// The store as one text in the page's local storage, in the store file's format, replaced whole
// at each flush: the browser writes it completely or not at all. A refused write (storage full or
// switched off) is logged and loses nothing: the values stay in memory and the next flush tries
// again. An unreadable text is reported, treated as empty and kept under "<key>.broken" at the
// next flush.
class WebStore : public engine::MemoryStore
{
public:
    static constexpr const char* kKey = "mediplume-store";

    explicit WebStore(std::string key = kKey);

protected:
    bool persist() override;

private:
    std::string key_;
    std::string broken_; // the unreadable text found at start, until it is set aside
};

// The host's calls on the web. Recorded like RecordingHost, on any class path:
//   "popup1" "()V": nothing (a page cannot close itself, so the title's back does nothing);
//   "SaveImageAndroidJNI" / "ShareImageAndroidJNI" "(Ljava/lang/String;)V": the named picture from
//   the writable folder goes to the browser's share sheet where it has one (share only), else it is
//   downloaded. Only a plain file name in that folder is accepted.
class WebHost : public engine::Host
{
public:
    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                    const std::optional<std::string>& arg = std::nullopt) override;
    nlohmann::json toJson() const override { return record_.toJson(); }

private:
    engine::RecordingHost record_;
};

// The services of one page: `quiet` (the fixed-step test mode) plays no sound and shows no boxes,
// as the desktop's headless runs do.
engine::Services makeWebServices(bool quiet);

} // namespace web
