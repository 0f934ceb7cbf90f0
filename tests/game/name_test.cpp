// The name-and-age overlay: validation, the digit filter, the ten-character name, skip defaults.
#include "GameTest.h"

#include "game/scenes/Character_Choose.h"
#include "game/scenes/Name_Screen.h"

namespace
{
using namespace gametest;
using engine::Vec2;

constexpr Vec2 kPatients[4] = {{289, 563}, {692, 563}, {289, 209}, {692, 209}};
constexpr Vec2 kNameField{621, 507}, kAgeField{621, 358}, kOk{515, 230}, kSkip{720, 230}, kNowhere{950, 60};

class NameAndAge : public GameTest
{
protected:
    // The real road: the patient choice, a patient tapped, the overlay dropped in and listening.
    void open(int patient)
    {
        driver.start(game::Character_Choose::createScene());
        driver.advance(1.1);
        driver.tap(kPatients[patient - 1]);
        driver.advance(0.45);
        overlay = findLayer<game::Name_Screen>(driver);
        ASSERT_NE(overlay, nullptr);
        driver.advance(1.3); // its touches come on after 1.2 s
        ASSERT_TRUE(dispatcherOn());
    }
    // Tap the field, type one character at a time, close the keyboard with Enter.
    void typeInto(Vec2 field, const std::string& text)
    {
        driver.tap(field);
        driver.type(text);
        driver.enter();
        driver.advance(0.05); // the age field lowers the overlay again
    }
    game::Name_Screen* overlay = nullptr;
};

TEST_F(NameAndAge, okRefusesAMissingNameOrAgeWithOneMessage)
{
    struct Case
    {
        const char* name;
        const char* age;
        const char* nameFieldAfter;
    } cases[] = {
        {"  ", "7", ""}, // spaces only count as missing, and the field is emptied
        {"", "7", ""},
        {"Bob", "", "Bob"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        engine::TestDriver fresh;
        game::globals().reset();
        open(1);
        SCOPED_TRACE(std::string("name '") + c.name + "' age '" + c.age + "'");
        typeInto(kNameField, c.name);
        typeInto(kAgeField, c.age);
        driver.tap(kOk);
        ASSERT_EQ(messageBoxes().boxes().size(), 1u);
        EXPECT_EQ(messageBoxes().boxes()[0].message, "Please Enter Name and Age");
        EXPECT_EQ(messageBoxes().boxes()[0].title, "Alert!");
        EXPECT_EQ(overlay->nameField->string(), c.nameFieldAfter);
        driver.advance(2);
        EXPECT_EQ(sceneClass(), "Character_Choose");
        EXPECT_TRUE(dispatcherOn());
    }
}

TEST_F(NameAndAge, okWithANameAndAnAgeGoesToTheLoadingScene)
{
    open(2);
    typeInto(kNameField, " Lily ");
    typeInto(kAgeField, "7");
    driver.tap(kOk);
    EXPECT_TRUE(messageBoxes().boxes().empty());
    EXPECT_FALSE(dispatcherOn());
    EXPECT_EQ(game::globals().Character_Name, " Lily "); // stored as typed when the field closed
    EXPECT_EQ(game::globals().Character_Age, "7");
    driver.tap(kOk);                             // touches are off: a second press never arrives
    EXPECT_EQ(timesPlayed("tap button.mp3"), 2); // the patient, then OK once
    driver.advance(0.6);
    EXPECT_TRUE(engine::director().isTransitioning());
    driver.advance(1.1);
    EXPECT_EQ(sceneClass(), "loading_add");
}

TEST_F(NameAndAge, theAgeKeepsOnlyDigitsTypedOrPasted)
{
    struct Case
    {
        bool paste;
        const char* input;
        const char* age;
    } cases[] =
        {
            {false, "a", ""},  {false, "1x", "1"}, {false, "123", "12"}, {false, "x7", "7"},
            {true, "a1", "1"}, {true, "4b", "4"},  {true, "ab", ""},     {true, "12", "12"},
            {true, "٣4", "4"}, // a digit of another script is not a decimal digit here
        };
    for (const Case& c : cases)
    {
        engine::TestDriver fresh;
        game::globals().reset();
        open(3);
        SCOPED_TRACE(std::string(c.paste ? "paste " : "type ") + c.input);
        driver.tap(kAgeField);
        if (c.paste)
            driver.paste(c.input);
        else
            driver.type(c.input);
        EXPECT_EQ(overlay->ageField->string(), c.age);
        driver.tap(kNowhere); // the field closes and stores what it holds
        EXPECT_EQ(game::globals().Character_Age, c.age);
    }
}

TEST_F(NameAndAge, theAgeFieldLiftsTheOverlayAboveTheKeyboard)
{
    open(1);
    driver.tap(kAgeField);
    driver.advance(0.2);
    EXPECT_FLOAT_EQ(overlay->position().y, game::designY(80));
    driver.tap(kNowhere);
    driver.advance(0.1);
    EXPECT_FLOAT_EQ(overlay->position().y, 0);
}

TEST_F(NameAndAge, theNameHoldsTenCharactersNotTenBytes)
{
    open(1);
    const std::string tenLetters = "ÉloïseÅnna"; // 10 characters in 13 bytes
    typeInto(kNameField, tenLetters + "x");
    EXPECT_EQ(overlay->nameField->string(), tenLetters);
    EXPECT_EQ(game::globals().Character_Name, tenLetters);
}

TEST_F(NameAndAge, skipGivesEachPatientItsDefaultNameAndTheAgeTwelve)
{
    const char* names[4] = {"Bob", "Smith", "Emma", "Anna"};
    for (int n = 1; n <= 4; ++n)
    {
        engine::TestDriver fresh;
        game::globals().reset();
        open(n);
        SCOPED_TRACE(n);
        typeInto(kNameField, "Zed");
        typeInto(kAgeField, "9");
        driver.tap(kSkip);
        EXPECT_EQ(game::globals().Character_Name, names[n - 1]);
        EXPECT_EQ(game::globals().Character_Age, "12");
        EXPECT_EQ(overlay->skipButton->opacity(), 254);
        driver.tap(kSkip); // cannot be pressed twice
        EXPECT_EQ(timesPlayed("tap button.mp3"), 2);
        driver.advance(0.35);
        EXPECT_TRUE(engine::director().isTransitioning());
        driver.advance(1.1);
        EXPECT_EQ(sceneClass(), "loading_add");
    }
}

TEST_F(NameAndAge, aFieldTappedDuringSkipsPressDoesNotWipeTheDefaults)
{
    open(4);
    driver.tap(kSkip);
    driver.tap(kNameField); // attaches during the 0.3 s press; the scene change detaches it
    driver.tap(kAgeField);
    driver.advance(3);
    EXPECT_EQ(sceneClass(), "loading_add");
    EXPECT_EQ(game::globals().Character_Name, "Anna");
    EXPECT_EQ(game::globals().Character_Age, "12");
}

TEST_F(NameAndAge, tapsInTheFirstMomentAfterTheDropAreLost)
{
    driver.start(game::Character_Choose::createScene());
    driver.advance(1.1);
    driver.tap(kPatients[0]);
    driver.advance(0.45);
    driver.advance(1.0); // the overlay has been open for 1 s of its 1.2
    driver.tap(kSkip);
    EXPECT_EQ(game::globals().Character_Name, "");
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1);
}

TEST_F(NameAndAge, backWhileTypingClosesTheOverlayAndKeepsWhatWasTyped)
{
    open(2);
    driver.tap(kAgeField);
    driver.type("8");
    driver.back(); // the patient choice closes the overlay under the open keyboard
    EXPECT_EQ(findLayer<game::Name_Screen>(driver), nullptr);
    EXPECT_FALSE(game::globals().isNameOpen);
    EXPECT_EQ(game::globals().Character_Age, "8");
    EXPECT_EQ(engine::director().textInputTarget(), nullptr);
    driver.type("9"); // no field is listening any more
    EXPECT_EQ(game::globals().Character_Age, "8");
    driver.tap(kPatients[0]);
    driver.advance(0.45);
    EXPECT_NE(findLayer<game::Name_Screen>(driver), nullptr);
}

TEST(DigitsOnly, keepsTheDigitsOfTheWholeText)
{
    EXPECT_EQ(game::digitsOnly("a1b2"), "12");
    EXPECT_EQ(game::digitsOnly(""), "");
    EXPECT_EQ(game::digitsOnly("٣"), "");
}

} // namespace
