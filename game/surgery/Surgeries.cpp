/*
 * Keeps the surgeries in one constant table and looks them up by level, name or scene class. Each
 * lookup scans the table and returns a pointer to the entry, or null if nothing matches;
 * surgeryScene builds on the lookup by level.
 */
#include "game/surgery/Surgeries.h"

#include "game/surgery/ear/Ear_Surgery.h"
#include "game/surgery/eye/Eye_Surgery.h"
#include "game/surgery/mouth/Mouth_Surgery.h"
#include "game/surgery/nose/Nose_Surgery.h"

#include <array>

namespace game
{

namespace
{
using G = GameState;
// clang-format off
constexpr std::array<SurgeryEntry, 4> kSurgeries = {{
    {1, "ear", "Ear_Surgery", &Ear_Surgery::createScene,
     &G::ES_hand, &G::ES_setting, &G::ES_report},
    {2, "mouth", "Mouth_Surgery", &Mouth_Surgery::createScene,
     &G::MS_Indication, &G::stn_Mouth_Surgery, &G::MS_report},
    {3, "eye", "Eye_Surgery", &Eye_Surgery::createScene,
     &G::Indication, &G::stn_Eye_Surgery, &G::Eye_S_report},
    {4, "nose", "Nose_Surgery", &Nose_Surgery::createScene,
     &G::NS_hand, &G::NS_setting, &G::NS_report},
}};
// clang-format on
} // namespace

// A view of the static table: it stays valid for the whole run, and callers own nothing.
std::span<const SurgeryEntry> surgeries()
{
    return kSurgeries;
}

// Compares the level field, not the position, so the table's order does not matter here.
const SurgeryEntry* surgeryAt(int level)
{
    for (const SurgeryEntry& s : kSurgeries)
        if (s.level == level) return &s;
    return nullptr;
}

// The match is exact, case included: "ear" is found, "Ear" gives null.
const SurgeryEntry* surgeryNamed(std::string_view name)
{
    for (const SurgeryEntry& s : kSurgeries)
        if (s.name == name) return &s;
    return nullptr;
}

const SurgeryEntry* surgeryOfClass(std::string_view sceneClass)
{
    for (const SurgeryEntry& s : kSurgeries)
        if (s.sceneClass == sceneClass) return &s;
    return nullptr;
}

engine::Scene* surgeryScene(int level)
{
    const SurgeryEntry* s = surgeryAt(level);
    return s ? s->createScene() : nullptr;
}

} // namespace game
