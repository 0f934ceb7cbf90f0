/*
 * Collects the patient's name and age into globals() and then moves on to loading_add. The text
 * fields store their text when they detach; OK only checks it, while skip writes defaults over it.
 * Both buttons use their opacity as a pressed flag, and skipped() reads skip's flag to keep a late
 * detach from undoing the defaults. The layer itself is what moves: it drops in as a whole, and
 * the age field raises and lowers it with the keyboard.
 */
#include "game/scenes/Name_Screen.h"

#include "game/app/GameState.h"
#include "game/scenes/loading_add.h"

#include "engine/core/Log.h"
#include "engine/platform/Services.h"

#include <cstdio>

namespace game
{

using namespace engine;

namespace
{
constexpr const char* kFont = "BD_Cartoon_Shout.ttf";
constexpr float kFontSize = 25;
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr int kReady = 255;
constexpr int kPressed = 254;

// Strips spaces only; tabs and other white space stay. Text with nothing but spaces gives an empty
// string. For "  Al Bo " the first kept index is 2 and the last is 6, so 6 - 2 + 1 = 5 characters
// remain: "Al Bo".
std::string trimSpaces(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The format must take exactly one int; %c qualifies because a char argument is passed as int
// anyway. Lines longer than 63 characters are cut off.
void logLine(const char* fmt, int value)
{
    char line[64];
    std::snprintf(line, sizeof line, fmt, value);
    logDebug(line);
}
} // namespace

// Compares bytes with '0' to '9', so signs, spaces and the bytes of multi-byte characters drop
// out: "1a-2" gives "12".
std::string digitsOnly(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

std::string Name_Screen::defaultName(int patient)
{
    switch (patient)
    {
    case 1:
        return "Bob";
    case 2:
        return "Smith";
    case 3:
        return "Emma";
    default:
        return "Anna";
    }
}

bool Name_Screen::init()
{
    if (!Screen::init()) return false;

    // The overlay drops in from above the screen.
    setPosition(0, designY(800));
    run(bounceOut(moveTo(1, {0, 0})));

    backdrop = addSprite("transparent.png", at(512, 384));
    panel = addSprite("Name_penal.png", at(512, 384));
    nameField = addField("Username:", "Enter Username", at(621, 507), 10);
    nameField->addEventListener([this](TextField* f, TextFieldEvent e) { textFieldEvent(f, e); });
    // The limit of two characters, together with the digit filter in AgeFieldEvent, caps the age
    // at 99.
    ageField = addField("Age:", "Enter Age", at(621, 358), 2);
    ageField->addEventListener([this](TextField* f, TextFieldEvent e) { AgeFieldEvent(f, e); });
    okButton = addSprite("Name_ok.png", at(515, 230));
    skipButton = addSprite("Name_skip.png", at(720, 230));

    scheduleOnce(&SceneShell::KeyBackOn, 2.0f);
    squeezeForBanner();
    listenToTouches();
    // The drop takes 1 s and touches come on at 1.2 s, so no button or field is pressed while the
    // layer is still moving.
    Touch_Disable();
    scheduleOnce(&SceneShell::Touch_Enable, 1.2f);
    return true;
}

TextField* Name_Screen::addField(const std::string& placeholder, const std::string& prompt, Vec2 position,
                                 int maxLength)
{
    TextField* field = TextField::create(placeholder, kFont, kFontSize);
    field->setPosition(position);
    field->setPlaceHolder(prompt);
    field->setPlaceHolderColor(kWhite);
    field->setTextColor(kWhite);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(maxLength);
    field->setTextHorizontalAlignment(TextHAlign::Left);
    addChild(field, 100);
    return field;
}

// Once skip is pressed its defaults stand: a field that closes on the way out (tapped during the
// press, then detached by the scene change) must not overwrite them with what it holds.
bool Name_Screen::skipped() const { return skipButton && skipButton->opacity() == kPressed; }

// Other events are ignored: the global changes only when the field closes, and not at all once
// skip is pressed.
void Name_Screen::textFieldEvent(TextField* sender, TextFieldEvent event)
{
    if (event == TextFieldEvent::Detach && !skipped()) globals().Character_Name = sender->string();
}

void Name_Screen::AgeFieldEvent(TextField* sender, TextFieldEvent event)
{
    switch (event)
    {
    case TextFieldEvent::Attach: // lift the fields above the on-screen keyboard
        // Ends any move still running on the layer, such as the opening drop, which would
        // otherwise pull against the new one.
        stopAllActions();
        run(moveTo(0.1, {0, designY(80)}));
        break;
    case TextFieldEvent::Detach:
        if (!skipped()) globals().Character_Age = sender->string();
        stopAllActions();
        run(moveTo(0.01, {0, 0}));
        break;
    case TextFieldEvent::Insert:
    {
        const std::string& text = sender->string();
        logLine("textfield lenth : %d", static_cast<int>(text.size()));
        if (!text.empty())
        {
            const char c = text.back();
            logLine("ch : %c", c);
            logLine("ascii : %d", c);
        }
        // A paste or an input method's word inserts several characters at once: keep the digits of
        // the whole text, not only a test of the last one.
        if (std::string digits = digitsOnly(text); digits != text) sender->setString(digits);
        break;
    }
    case TextFieldEvent::Delete:
        break;
    }
}

bool Name_Screen::onTouchesBegan(Touch&)
{
    // A button below kReady is still in its press and ignores the touch. OK becomes ready again,
    // skip does not.
    if (touched(okButton) && okButton->opacity() == kReady)
        acceptNameAndAge();
    else if (touched(skipButton) && skipButton->opacity() == kReady)
        skip();
    return true;
}

// The names were stored by the fields as they closed; here they are only checked.
void Name_Screen::acceptNameAndAge()
{
    Tap_Sound();
    okButton->setOpacity(kPressed);
    // The closing fade makes OK ready again, so a refused entry can be corrected and confirmed
    // once more.
    okButton->run(sequence(pressPulse(1.1f, 0.3), fadeTo(0, kReady)));

    // The trimmed copy serves only the test for emptiness; the global keeps the text the field
    // stored.
    const std::string name = trimSpaces(nameField->string());
    const std::string age = ageField->string();
    if (name.empty())
    {
        nameField->setString("");
        refuse();
    }
    else if (age.empty())
        refuse();
    else
    {
        okButton->setOpacity(kPressed);
        // The press animation will restore OK's opacity by itself, so the flag alone would not
        // stop a second tap from scheduling the scene change again.
        Touch_Disable();
        scheduleOnce(&Name_Screen::Replace_Scene, 0.6f);
    }
}

void Name_Screen::refuse()
{
    services().messageBox->show("Please Enter Name and Age", "Alert!");
}

void Name_Screen::skip()
{
    Tap_Sound();
    // Must come before the defaults are written, since skipped() reads this opacity when a field
    // closes.
    skipButton->setOpacity(kPressed); // stays: skip cannot be pressed twice
    skipButton->run(
        sequence(scaleToDesign(0.2, 1.1f), scaleToDesign(0.1), call([this] { Replace_Scene(); })));
    // The defaults are in place well before Replace_Scene runs, 0.2 + 0.1 = 0.3 s after the press.
    // With selected_character 3 the result is "Emma", aged "12".
    globals().Character_Name = defaultName(globals().selected_character);
    globals().Character_Age = "12";
}

void Name_Screen::Replace_Scene(float)
{
    director().replaceScene(loading_add::createScene(), 1.0);
}

} // namespace game
