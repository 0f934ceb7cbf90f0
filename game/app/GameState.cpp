/*
 * Owns the single GameState and copies it into JSON on request. The object is made on the first
 * call of globals() and lives until the process ends, so references to it stay good across scene
 * changes. globalsToJson reads that same object and changes nothing in it.
 */
#include "game/app/GameState.h"

#include <nlohmann/json.hpp>

namespace game
{

GameState& globals()
{
    static GameState state;
    return state;
}

namespace
{
// Null means no overlay is set; an overlay whose class name was empty gives an empty string
// instead.
template <class T> nlohmann::json overlayJson(const OverlayPointer<T>& p)
{
    if (!p.get()) return nullptr;
    return p.className();
}
} // namespace

nlohmann::json globalsToJson()
{
    const GameState& g = globals();
    // The braces become an object because each entry is a pair that starts with a string; one
    // entry of another shape would turn the whole list into an array.
    nlohmann::json j = {
        {"selected_character", g.selected_character},
        {"selectedLevel", g.selectedLevel},
        {"how_open", g.how_open},
        {"levelNo", g.levelNo},
        {"ScaleXY", g.ScaleXY},
        {"music", g.music},
        {"AppActivityClassName", g.AppActivityClassName},
        {"isNameOpen", g.isNameOpen},
        {"Character_Name", g.Character_Name},
        {"Character_Age", g.Character_Age},
        {"ambulanceposition", g.ambulanceposition},
        {"heightY", g.heightY},
        {"adShown", g.adShown},
        {"isAdShowing", g.isAdShowing},
        {"isIphon4", g.isIphon4},
        {"isIphon5", g.isIphon5},
        {"Iphon_POS", g.Iphon_POS},
        {"totalCoins", g.totalCoins},
    };
    const std::pair<const char*, nlohmann::json> overlays[] = {
        {"ES_hand", overlayJson(g.ES_hand)},
        {"Indication", overlayJson(g.Indication)},
        {"EC_Indication", overlayJson(g.EC_Indication)},
        {"MS_Indication", overlayJson(g.MS_Indication)},
        {"TR_Indication", overlayJson(g.TR_Indication)},
        {"NS_hand", overlayJson(g.NS_hand)},
        {"ES_setting", overlayJson(g.ES_setting)},
        {"stn_Eye_Surgery", overlayJson(g.stn_Eye_Surgery)},
        {"stn_Mouth_Surgery", overlayJson(g.stn_Mouth_Surgery)},
        {"NS_setting", overlayJson(g.NS_setting)},
        {"ES_report", overlayJson(g.ES_report)},
        {"Eye_S_report", overlayJson(g.Eye_S_report)},
        {"MS_report", overlayJson(g.MS_report)},
        {"NS_report", overlayJson(g.NS_report)},
    };
    // json sorts its keys, so the overlays end up among the variables above, whatever the order of
    // the two lists.
    for (const auto& [name, value] : overlays)
        j[name] = value;
    return j;
}

} // namespace game
