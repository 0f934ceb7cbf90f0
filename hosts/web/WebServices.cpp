/*
 * Connects the engine's service interfaces to functions the page's JavaScript provides, passing
 * text as C strings and flags as ints. Each service records the request through an engine recorder
 * as well as acting on it or logging why nothing happens. Sound names go through a resolver before
 * reaching the browser, and pictures are handed over by their path in the writable folder. The
 * store is read once, when it is constructed, and from then on lives in memory until persist()
 * writes it back whole.
 */
#include "hosts/web/WebServices.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/FileStore.h"

#include <cstdlib>
#include <memory>

// The browser's side, in library.js.
extern "C"
{
    int mpAudioStart();
    void mpMusicPlay(const char* path, int loop);
    void mpMusicPause();
    void mpMusicResume();
    void mpMusicStop();
    void mpMusicVolume(double volume);
    void mpEffectPlay(unsigned id, const char* path, int loop, double pitch, double pan, double gain);
    void mpEffectStop(unsigned id);
    void mpEffectStopAll();
    void mpEffectsVolume(double volume);
    char* mpStorageRead(const char* key);
    int mpStorageWrite(const char* key, const char* text, char* reason, int reasonSize);
    void mpStoragePersist();
    int mpSharePicture(const char* path, const char* name, int share);
    void mpOpenTab(const char* url);
    void mpShowMessage(const char* title, const char* message);
}

namespace web
{
namespace
{
// Takes over a text the browser's side allocated.
std::optional<std::string> adopt(char* text)
{
    // Null means there was no text, which stays distinct from an empty one. The text is released
    // with free(), so the browser's side must allocate it with malloc, and the pointer must not be
    // used after this call.
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

bool writeStorage(const std::string& key, const std::string& text, std::string& reason)
{
    // Zero-filled, so the reason reads as an empty string when the browser's side fails without
    // writing one.
    char buffer[256] = {};
    if (mpStorageWrite(key.c_str(), text.c_str(), buffer, sizeof buffer)) return true;
    reason = buffer;
    return false;
}

// A name the picture calls accept: one file in the writable folder, nothing that could reach out of it.
bool isPlainFileName(const std::string& name)
{
    // The test for ".." is on any position, so "a..b.png" is refused as well as "../b.png". A NUL
    // is refused because the path is later passed as a C string, which would end there and name a
    // different file.
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

class WebUrlOpener : public engine::RecordingUrlOpener
{
protected:
    bool openWebAddress(const std::string& url) override
    {
        record(url);
        mpOpenTab(url.c_str());
        // Reports success as soon as the request is made; mpOpenTab returns nothing, so a tab that
        // did not open goes unnoticed here.
        return true;
    }
};

class WebMessageBox : public engine::RecordingMessageBox
{
public:
    void show(const std::string& message, const std::string& title) override
    {
        RecordingMessageBox::show(message, title);
        mpShowMessage(title.c_str(), message.c_str());
    }
};

// The store's rating prompt has no counterpart in a browser.
class WebReview : public engine::RecordingReview
{
public:
    void show(bool force) override
    {
        RecordingReview::show(force);
        engine::logInfo("rate: there is no store's rating prompt on the web; nothing is shown");
    }
};

// There are no ads on the web: nothing ever loads, so the scenes keep their full height.
class WebAds : public engine::RecordingAds
{
public:
    void cache(const std::string& placement) override
    {
        RecordingAds::cache(placement);
        engine::logInfo("ads: none on the web; \"" + placement + "\" is not loaded");
    }
    void show(const std::string& placement) override
    {
        RecordingAds::show(placement);
        engine::logInfo("ads: none on the web; \"" + placement + "\" is not shown");
    }
};
} // namespace

std::string WebAudio::resolve(const std::string& file) const
{
    const std::string path = resolve_(file);
    if (path.empty()) engine::warnOnce("sound " + file + " could not be loaded (no such file)");
    return path;
}

WebAudio::WebAudio(std::function<std::string(const std::string&)> resolve) : resolve_(std::move(resolve))
{
    // Decided once here: live() reports this value for the object's whole life.
    device_ = mpAudioStart() != 0;
    if (!device_)
        engine::log(engine::LogLevel::Warning, "this browser has no Web Audio: the game runs silent");
}

void WebAudio::deviceMusic(const std::string& file, bool loop, double volume)
{
    // Set before the music starts, so that its first moments are not heard at the previous volume.
    mpMusicVolume(volume);
    if (const std::string path = resolve(file); !path.empty())
        mpMusicPlay(path.c_str(), loop ? 1 : 0);
    else
        mpMusicStop();
}

void WebAudio::devicePauseMusic()
{
    mpMusicPause();
}

void WebAudio::deviceResumeMusic()
{
    mpMusicResume();
}

void WebAudio::deviceStopMusic()
{
    mpMusicStop();
}

void WebAudio::deviceMusicVolume(double volume)
{
    mpMusicVolume(volume);
}

void WebAudio::deviceEffect(unsigned id, const std::string& file, bool loop, double pitch, double pan,
                            double gain)
{
    // Returns before resolve(), which would otherwise warn about a missing file with no name.
    if (file.empty()) return; // the game's silent one-liners play an empty name
    if (const std::string path = resolve(file); !path.empty())
        mpEffectPlay(id, path.c_str(), loop ? 1 : 0, pitch, pan, gain);
}

void WebAudio::deviceStopEffect(unsigned id)
{
    mpEffectStop(id);
}

void WebAudio::deviceStopAllEffects()
{
    mpEffectStopAll();
}

void WebAudio::deviceEffectsVolume(double volume)
{
    mpEffectsVolume(volume);
}

WebStore::WebStore(std::string key) : key_(std::move(key))
{
    mpStoragePersist();
    const auto text = adopt(mpStorageRead(key_.c_str()));
    // Nothing stored yet, as on a first visit: the store starts empty and is not marked dirty.
    if (!text) return;
    std::string reason;
    auto entries = engine::FileStore::parse(*text, reason);
    if (!entries)
    {
        engine::warnOnce("unreadable store in the browser's storage under \"" + key_ + "\" (" + reason +
                         "): starting empty; it is kept as \"" + key_ +
                         ".broken\" and replaced at the next flush");
        broken_ = *text;
        // Marked dirty though the game has changed nothing, so that the next flush has a reason to
        // write.
        dirty_ = true;
        return;
    }
    entries_ = std::move(*entries);
}

bool WebStore::persist()
{
    std::string reason;
    // The unreadable text must be set aside before the main key is overwritten, because that key
    // holds its only stored copy. If this first write is refused, the function stops and leaves
    // the main key as it was, and broken_ stays filled for the next try.
    if (!broken_.empty())
    {
        if (!writeStorage(key_ + ".broken", broken_, reason))
        {
            engine::warnOnce("the browser's storage refused to keep the unreadable store aside (" + reason +
                             "): the values are kept in memory until a flush succeeds");
            return false;
        }
        // Cleared once it is stored, so if the write below fails, the next flush retries only that
        // one.
        broken_.clear();
    }
    if (writeStorage(key_, engine::FileStore::serialize(entries_), reason)) return true;
    engine::warnOnce("the browser's storage refused the store (" + reason +
                     "): its values are kept in memory until a flush succeeds");
    return false;
}

bool WebHost::callStatic(const std::string& classPath, const std::string& method,
                         const std::string& signature, const std::optional<std::string>& arg)
{
    // Recorded before anything is decided, so refused and unknown calls appear in the record too.
    record_.callStatic(classPath, method, signature, arg);
    if (method == "popup1" && signature == "()V")
    {
        engine::logInfo("exit prompt: a web page cannot close itself; the game goes on");
        return true;
    }
    const bool share = method == "ShareImageAndroidJNI";
    if ((share || method == "SaveImageAndroidJNI") && signature == "(Ljava/lang/String;)V")
    {
        // A call without an argument becomes an empty name, which the check below refuses.
        const std::string name = arg.value_or("");
        if (!isPlainFileName(name))
        {
            // The name comes from the caller and may be of any length, so the log shows at most 80
            // characters of it.
            engine::log(engine::LogLevel::Warning, method + ": refused \"" + name.substr(0, 80) +
                                                       "\": only a plain file name in the writable folder");
            // True says that the method exists, not that it worked: a refusal returns true, and
            // only an unknown method or signature returns false.
            return true;
        }
        const std::string path = engine::fileUtils().writablePath() + name;
        // The path picks the file to read, while the name passed on for the picture is the same
        // every time, whatever the game called it.
        if (mpSharePicture(path.c_str(), "Mediplume.png", share ? 1 : 0))
            engine::logInfo(method + ": " + name +
                            (share ? " handed to the browser to share" : " downloaded"));
        return true;
    }
    return false;
}

engine::Services makeWebServices(bool quiet)
{
    engine::Services s = engine::Services::recording();
    if (!quiet)
    {
        s.audio = std::make_unique<WebAudio>([](const std::string& name)
                                             { return engine::fileUtils().fullPathFor(name); });
        s.urlOpener = std::make_unique<WebUrlOpener>();
        s.messageBox = std::make_unique<WebMessageBox>();
    }
    // These four are installed in quiet mode too, so a quiet run still reads the page's stored
    // values and can write them back.
    s.store = std::make_unique<WebStore>();
    s.host = std::make_unique<WebHost>();
    s.review = std::make_unique<WebReview>();
    s.ads = std::make_unique<WebAds>();
    return s;
}

} // namespace web
