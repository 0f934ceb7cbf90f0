#include "game/scenes/Report_Card.h"

#include "game/app/GameState.h"
#include "game/surgery/Surgeries.h"

#include "engine/platform/Services.h"

namespace game
{

using namespace engine;

namespace
{
// Where each surgery's mark sits on the card: ear, mouth, eye, nose.
constexpr Vec2 kMarkPoints[4] = {{660, 215}, {465, 344}, {660, 342}, {465, 213}};
constexpr Vec2 kStampRest{1250, 470}; // right of the screen
constexpr float kStampLift = 23;      // the stamp's face sits this far below its centre

bool isSurgery(int level)
{
    return level >= 1 && level <= 4;
}

Label* addCardText(Node* card, const std::string& text, Vec2 position)
{
    Label* label =
        Label::createWithTTF(text, "BD_Cartoon_Shout.ttf", 25, {}, TextHAlign::Left, TextVAlign::Top);
    label->setPosition(position);
    setDesignScale(label);
    label->setTextColor({0, 0, 0, 255});
    card->addChild(label);
    return label;
}
} // namespace

std::string Report_Card::stampKey(int level)
{
    return "stamp_good" + std::to_string(level - 1);
}

bool Report_Card::init()
{
    if (!Screen::init()) return false;
    const GameState& g = globals();
    const Store& store = *services().store;

    background = addSprite("RC_BG.png", windowCentre());
    card = addSprite("RC_Report_card.png", windowCentre());
    patientPicture =
        addSprite("RC_char_" + std::to_string(g.selected_character) + ".png", at(387, 485), 0, 0.8f);
    nameLabel = addCardText(this, g.Character_Name, at(632, 556));
    ageLabel = addCardText(this, g.Character_Age, at(605, 472));
    for (int level = 1; level <= 4; ++level)
    {
        Sprite* mark = addSprite("RC_good_stamp.png", at(kMarkPoints[level - 1].x, kMarkPoints[level - 1].y));
        mark->setVisible(store.getInteger(stampKey(level)) != 0);
        stampMarks[static_cast<std::size_t>(level - 1)] = mark;
    }
    stamp = addSprite("RC_stamp.png", at(kStampRest.x, kStampRest.y));

    listenToTouches();
    Touch_Disable();
    return true;
}

// The stamp slides over the mark, comes down on it as the mark appears, and goes back the way it
// came. The record is written at once, not when the stamp lands.
void Report_Card::stampAction()
{
    const int level = globals().selectedLevel;
    if (isSurgery(level))
    {
        Sprite* mark = stampMarks[static_cast<std::size_t>(level - 1)];
        const Vec2 from = stamp->position();
        const Vec2 to = mark->position();
        const Act stamping = sequence(delay(1), backOut(moveBy(0.3, {to.x - from.x, 0})), delay(0.3),
                                      moveBy(0.2, {0, to.y - from.y + kStampLift}));
        stamp->run(sequence(stamping, delay(0.8), reversed(stamping)));
        mark->run(sequence(delay(1.8), show()));

        Store& store = *services().store;
        store.setInteger(stampKey(level), 1);
        store.flush();
    }
    Touch_Enable();
}

void Report_Card::levelRedirect()
{
    director().replaceScene(surgeryScene(1));
}

} // namespace game
