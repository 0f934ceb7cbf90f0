/*
 * Holds the one set of services the program uses, together with their clock. All access goes
 * through current(), and empty slots are filled with recording services before a set is put in
 * use, so servicesToJson() can call each one without null checks. The recording services read the
 * time back through serviceTime().
 */
#include "engine/platform/Services.h"

namespace engine
{
namespace
{
Services& current()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static Services s = Services::recording();
    return s;
}

template <typename T, typename Recording> void fill(std::unique_ptr<T>& slot)
{
    if (!slot) slot = std::make_unique<Recording>();
}

// Every service left null gets its recording one.
void fillWithRecording(Services& s)
{
    fill<Audio, RecordingAudio>(s.audio);
    fill<Store, MemoryStore>(s.store);
    fill<Host, RecordingHost>(s.host);
    fill<MessageBox, RecordingMessageBox>(s.messageBox);
    fill<UrlOpener, RecordingUrlOpener>(s.urlOpener);
    fill<Review, RecordingReview>(s.review);
    fill<Ads, RecordingAds>(s.ads);
}
} // namespace

Services Services::recording()
{
    Services s;
    fillWithRecording(s);
    return s;
}

Services& services()
{
    return current();
}

void installServices(Services replacement)
{
    fillWithRecording(replacement);
    // Must come before the assignment below, which overwrites the old clock.
    if (!replacement.clock) replacement.clock = std::move(current().clock);
    // Destroys the previous services: a reference to one of them dangles afterwards, while the
    // reference from services() stays valid.
    current() = std::move(replacement);
}

void resetServicesForTest()
{
    current() = Services::recording();
}

void setServiceClock(std::function<double()> clock)
{
    current().clock = std::move(clock);
}

double serviceTime()
{
    return current().now();
}

nlohmann::json servicesToJson()
{
    const auto& s = current();
    const nlohmann::json sections = {
        {"store", s.store->toJson()},     {"audio", s.audio->toJson()},
        {"host_calls", s.host->toJson()}, {"ads", s.ads->toJson()},
        {"review", s.review->toJson()},   {"message_boxes", s.messageBox->toJson()},
        {"urls", s.urlOpener->toJson()},
    };
    // Store keys, URLs and messages are bytes from outside; the dump is JSON text, which must be UTF-8.
    return nlohmann::json::parse(sections.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace engine
