#pragma once
// The four surgeries, by the chooser's level (1 ear, 2 mouth, 3 eye, 4 nose): the one place that
// knows which exist. The chooser, the report card, the automatic player and the tests ask it.
#include "game/app/GameState.h"

#include "engine/core/Scene.h"

#include <span>
#include <string_view>

namespace game
{

struct SurgeryEntry
{
    int level;
    const char* name;       // "ear": the player's and the command line's name
    const char* sceneClass; // the class of the surgery's layer, as the dump names it
    // Its scene.
    engine::Scene* (*createScene)();
    // The game-wide pointers its hint hand, settings overlay and report card are kept in.
    OverlayPointer<Hand_Indication> GameState::*hand;
    OverlayPointer<setting_panel> GameState::*settings;
    OverlayPointer<Report_Card> GameState::*report;
};

// All four, in level order.
std::span<const SurgeryEntry> surgeries();
// Null for a level or name that is no surgery.
const SurgeryEntry* surgeryAt(int level);
const SurgeryEntry* surgeryNamed(std::string_view name);
const SurgeryEntry* surgeryOfClass(std::string_view sceneClass);

// The scene for a chosen level: its surgery. Null for any other level.
engine::Scene* surgeryScene(int level);

} // namespace game
