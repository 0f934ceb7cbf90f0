#include "engine/platform/Services.h"

namespace engine
{
namespace
{
Services& current()
{
    static Services s = Services::recording();
    return s;
}

template <typename T, typename Recording> void fill(std::unique_ptr<T>& slot)
{
    if (!slot) slot = std::make_unique<Recording>();
}
} // namespace

Services Services::recording()
{
    Services s;
    s.audio = std::make_unique<RecordingAudio>();
    s.store = std::make_unique<MemoryStore>();
    s.host = std::make_unique<RecordingHost>();
    s.messageBox = std::make_unique<RecordingMessageBox>();
    s.urlOpener = std::make_unique<RecordingUrlOpener>();
    s.review = std::make_unique<RecordingReview>();
    s.ads = std::make_unique<RecordingAds>();
    return s;
}

Services& services()
{
    return current();
}

void installServices(Services replacement)
{
    fill<Audio, RecordingAudio>(replacement.audio);
    fill<Store, MemoryStore>(replacement.store);
    fill<Host, RecordingHost>(replacement.host);
    fill<MessageBox, RecordingMessageBox>(replacement.messageBox);
    fill<UrlOpener, RecordingUrlOpener>(replacement.urlOpener);
    fill<Review, RecordingReview>(replacement.review);
    fill<Ads, RecordingAds>(replacement.ads);
    if (!replacement.clock) replacement.clock = std::move(current().clock);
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
