#pragma once
// What a grown-up does at the parental gate: read the sum and press its two digits; or leave it by
// the cross, the back key, a tap beside the panel or a wrong answer. Points are design points.
#include "GameTest.h"

#include "game/overlays/Parental_Gate.h"

#include <array>

namespace gametest
{

// The number buttons: 1–5 on the upper row, 6–9 and 0 below.
inline engine::Vec2 gateNumber(int digit)
{
    constexpr std::array<engine::Vec2, 10> places = {{{692, 195},
                                                      {332, 300},
                                                      {422, 300},
                                                      {512, 300},
                                                      {602, 300},
                                                      {692, 300},
                                                      {332, 195},
                                                      {422, 195},
                                                      {512, 195},
                                                      {602, 195}}};
    return places[static_cast<std::size_t>(digit)];
}
inline constexpr engine::Vec2 kGateClose{790, 620};
inline constexpr engine::Vec2 kBesideTheGate{100, 720};  // on the veil, off the panel
inline constexpr engine::Vec2 kOnTheGatePanel{250, 420}; // on the panel, off every button

inline game::Parental_Gate* gate()
{
    return game::Parental_Gate::current();
}

// Presses the two digits of `n`.
inline void typeAtGate(engine::TestDriver& driver, int n)
{
    driver.tap(gateNumber(n / 10));
    driver.tap(gateNumber(n % 10));
}

// Every way a gate is left; only the first does the errand.
enum class Leave
{
    RightAnswer,
    WrongLastDigit,
    WrongFirstDigit,
    Cross,
    BackKey,
    TapBeside,
};
inline constexpr Leave kEveryWayOut[] = {Leave::RightAnswer, Leave::WrongLastDigit, Leave::WrongFirstDigit,
                                         Leave::Cross,       Leave::BackKey,        Leave::TapBeside};

inline const char* nameOf(Leave how)
{
    switch (how)
    {
    case Leave::RightAnswer:
        return "the right answer";
    case Leave::WrongLastDigit:
        return "a wrong last digit";
    case Leave::WrongFirstDigit:
        return "a wrong first digit";
    case Leave::Cross:
        return "the cross";
    case Leave::BackKey:
        return "the back key";
    case Leave::TapBeside:
        return "a tap beside the panel";
    }
    return "";
}

// Leaves the open gate `how`.
inline void leaveGate(engine::TestDriver& driver, Leave how)
{
    ASSERT_NE(gate(), nullptr) << "no gate is open";
    const int right = gate()->answer();
    switch (how)
    {
    case Leave::RightAnswer:
        return typeAtGate(driver, right);
    case Leave::WrongLastDigit:
        return typeAtGate(driver, right / 10 * 10 + (right % 10 + 1) % 10);
    case Leave::WrongFirstDigit:
        return typeAtGate(driver, (right / 10 % 9 + 1) * 10 + right % 10);
    case Leave::Cross:
        return driver.tap(kGateClose);
    case Leave::BackKey:
        return driver.back();
    case Leave::TapBeside:
        return driver.tap(kBesideTheGate);
    }
}

} // namespace gametest
