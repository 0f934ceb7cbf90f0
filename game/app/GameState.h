#pragma once
// Every game-wide variable: what scenes hand to one another across scene changes. They keep their
// values for the life of the process; reset() restores the values at load (tests start clean).
#include "game/app/Settings.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace game
{

class Hand_Indication;
class setting_panel;
class Report_Card;

// A plain, non-owning pointer to an overlay that a surgery keeps while it runs. It remembers the
// class of the node it was given, so the state dump can name it without touching a node that may
// have left with its scene.
template <class T> class OverlayPointer
{
public:
    OverlayPointer() = default;
    OverlayPointer& operator=(T* overlay)
    {
        ptr_ = overlay;
        className_ = overlay ? static_cast<engine::Node*>(overlay)->className() : std::string();
        return *this;
    }
    OverlayPointer& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    operator T*() const { return ptr_; }
    // The class of the node it points to; empty when null.
    const std::string& className() const { return className_; }

private:
    T* ptr_ = nullptr;
    std::string className_;
};

struct GameState
{
    int selected_character = 3; // chosen patient 1–4 (1, 2 boys; 3, 4 girls)
    int selectedLevel = 1;      // chosen surgery: 1 ear, 2 mouth, 3 eye, 4 nose
    int how_open = 1;           // which placement the settings overlay uses
    int levelNo = -1;
    float ScaleXY = 1.0f; // scale of a picked-up tool in the mini scenes
    int music = 1;        // 1 sound on, 0 off; shown by the sound buttons only
    std::string AppActivityClassName = settings::appActivityClassName();
    bool isNameOpen = false; // the name-and-age overlay is open over the patient choice
    std::string Character_Name;
    std::string Character_Age;
    int ambulanceposition = 0; // the chooser's waypoint (0–8) where the ambulance stands
    float heightY = 0;         // frame height in pixels at launch
    bool adShown = false;      // the game asked for the banner to be visible
    bool isAdShowing = false;  // BridgeClass::isAdShowing: the "home" banner is available
    bool isIphon4 = false;
    bool isIphon5 = false;
    int Iphon_POS = 0;
    int totalCoins = 0;

    // Hint hands.
    OverlayPointer<Hand_Indication> ES_hand, Indication, EC_Indication, MS_Indication, TR_Indication, NS_hand;
    // Settings overlays.
    OverlayPointer<setting_panel> ES_setting, stn_Eye_Surgery, stn_Mouth_Surgery, NS_setting;
    // Report cards.
    OverlayPointer<Report_Card> ES_report, Eye_S_report, MS_report, NS_report;

    // The parental gate's own random stream; started from the game's seed by the first gate.
    std::optional<engine::Random> parentalGateRandom;

    void reset() { *this = GameState{}; }
};

// The one set of game-wide variables.
GameState& globals();

// Every variable by its name, for the state dump; an overlay pointer as its node's class or null.
nlohmann::json globalsToJson();

} // namespace game
