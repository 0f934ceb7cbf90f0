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
// browser decodes the files (MP3 too). Every request is also kept in a RecordingAudio, which answers
// the questions and gives the dump.
class WebAudio : public engine::Audio
{
public:
    // Maps an asset name to the file to play.
    explicit WebAudio(std::function<std::string(const std::string&)> resolve);

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(double volume) override;
    double musicVolume() const override { return record_.musicVolume(); }
    bool isMusicPlaying() const override { return record_.isMusicPlaying(); }

    unsigned playEffect(const std::string& file, bool loop = false, double pitch = 1, double pan = 0,
                        double gain = 1) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(double volume) override;
    double effectsVolume() const override { return record_.effectsVolume(); }

    nlohmann::json toJson() const override { return record_.toJson(); }

private:
    // The file to play, or empty (warned about once) when there is none.
    std::string resolve(const std::string& file) const;

    engine::RecordingAudio record_;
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
    void flush() override;

private:
    bool write();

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
