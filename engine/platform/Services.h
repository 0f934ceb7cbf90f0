#pragma once
// The services the engine and the game reach outside themselves through, and the clock they stamp
// their records with.
#include "engine/platform/Ads.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Host.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Review.h"
#include "engine/platform/Store.h"
#include "engine/platform/UrlOpener.h"

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace engine
{

struct Services
{
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Store> store;
    std::unique_ptr<Host> host;
    std::unique_ptr<MessageBox> messageBox;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<Review> review;
    std::unique_ptr<Ads> ads;
    // Engine time in seconds; records are stamped with it. Empty reads as 0.
    std::function<double()> clock;

    double now() const { return clock ? clock() : 0.0; }

    // A full set of recording services (RecordingAudio, MemoryStore, RecordingHost, … and the
    // "none" ads), with no clock.
    static Services recording();
};

// The services in use. Until a host installs its own they are the recording ones.
Services& services();

// Replaces the services in use (a host does this once at start, before the game runs). A member
// left null gets a recording service; an empty clock keeps the clock already installed, so the
// director's clock survives a host swapping services.
void installServices(Services replacement);

// Puts fresh recording services in place and removes the clock: each test starts with empty records
// at time 0. A director made afterwards installs its clock again.
void resetServicesForTest();

// Installs the clock records are stamped with; the director installs its own, reading its time.
void setServiceClock(std::function<double()> clock);
// The current services' time: what a record made now is stamped with.
double serviceTime();

// The dump sections that come from the services: store, audio, host_calls, ads, review,
// message_boxes and urls, in the shapes of the state dump. Text that is not valid UTF-8 (it can come
// from outside) is shown with replacement characters so the dump always serialises.
nlohmann::json servicesToJson();

} // namespace engine
