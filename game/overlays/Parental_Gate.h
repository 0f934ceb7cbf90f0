#pragma once
// The parental gate: before a button sends the child out of the game (the store page, a rating, a
// picture shared with another app), a sum written in words that a grown-up answers at once on number
// buttons and a child who cannot read yet cannot. It lies over everything in the running scene and
// takes every touch while it is open; the back key is its alone. The cross, the back key, a tap
// beside the panel and a wrong answer close it with nothing done; the right answer closes it and
// then does what the button would have done.
#include "game/app/SceneShell.h"

#include "engine/media/Label.h"
#include "engine/media/Menu.h"

#include <array>
#include <functional>
#include <set>
#include <string>

namespace game
{

class Parental_Gate : public Screen<Parental_Gate>
{
public:
    // Opens a gate over the running scene; `passed` runs once the right answer is in and the gate is
    // gone. A gate already open stays the only one (and keeps its own errand). Null without a scene.
    static Parental_Gate* open(std::function<void()> passed);
    // The gate open in the running scene; null when there is none.
    static Parental_Gate* current();

    bool init() override;

    bool onTouchesBegan(engine::Touch& touch) override;
    void onTouchesEnded(engine::Touch& touch) override;
    void onBackKey() override;

    // The sum asked: first + second, always a number of two digits.
    int first = 0;
    int second = 0;
    int answer() const { return first + second; }
    // The digits pressed so far.
    const std::string& typed() const { return typed_; }

    engine::Sprite* veil = nullptr;
    engine::Sprite* panel = nullptr;
    engine::Label* heading = nullptr;
    engine::Label* question = nullptr;
    engine::Label* answerSlots = nullptr;
    engine::Menu* buttons = nullptr;
    engine::MenuItemImage* closeItem = nullptr;
    std::array<engine::MenuItemImage*, 10> numberItems{}; // by digit

private:
    void drawSum();
    void buildButtons();
    engine::Label* addText(const std::string& text, engine::Vec2 position, float size, float wrapWidth = 0);

    void press(int digit);
    // Gone with nothing done.
    void dismiss();
    // Gone, and then the errand it stood in front of.
    void pass();
    void leave(bool passed);

    std::function<void()> passed_;
    std::string typed_;
    bool leaving_ = false;
    std::set<int> besidePanel_; // fingers that came down beside the panel
};

// Runs `work` behind a parental gate: once a grown-up has answered it, or at once in a build made
// without the gate.
void behindParentalGate(std::function<void()> work);

// 0–99 in English words: "seven", "forty", "seventy-three".
std::string numberInWords(int n);

} // namespace game
