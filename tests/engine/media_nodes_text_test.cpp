// Labels measured and drawn with FreeType, and text fields typed into like a keyboard would.
#include "media_nodes_fixture.h"

#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/TextField.h"

#include <nlohmann/json.hpp>

using namespace engine;
using nodes_test::Floor;
using nodes_test::kFont;
using nodes_test::MediaNodes;

namespace
{
// DejaVu Sans has 2048 units per em, so at 32 px one font unit is exactly 1/64 pixel. Its advances:
// H 1540, e 1260, l 569, o 1253, A and V 1401; the pair A V kerns by -131. Ascender 1901 and
// descender -483 units round out to 30 and -8 pixels: a line is 38 pixels high.
constexpr float kSize = 32;
constexpr float kLine = 38;
constexpr float units(int u)
{
    return static_cast<float>(u) / 64;
}

const char* name(TextFieldEvent e)
{
    switch (e)
    {
    case TextFieldEvent::Attach:
        return "attach";
    case TextFieldEvent::Detach:
        return "detach";
    case TextFieldEvent::Insert:
        return "insert";
    case TextFieldEvent::Delete:
        return "delete";
    }
    return "?";
}

// A scene with a floor, and a name field at (512, 400) on top, logging its events as "event:text".
struct FieldScene
{
    Scene* scene = Scene::create();
    Floor* floor = make<Floor>();
    TextField* field = TextField::create("Your name", kFont, kSize);
    std::vector<std::string> events;

    FieldScene()
    {
        scene->addChild(floor);
        floor->listen();
        field->setPosition(512, 400);
        field->addEventListener([this](TextField* f, TextFieldEvent e)
                                { events.push_back(std::string(name(e)) + ":" + f->string()); });
        scene->addChild(field, 100);
    }
    // The scene outlives this log (it leaves when the engine is reset): stop logging into it.
    ~FieldScene() { field->addEventListener({}); }
};
} // namespace

TEST_F(MediaNodes, ALabelMeasuresAdvancesWithKerningAndLinesOfTheFontsHeight)
{
    ASSERT_TRUE(std::filesystem::exists(std::string(nodes_test::kFontFolder) + "/" + kFont))
        << "the test font comes with fonts-dejavu-core (tools/install-deps.sh)";
    struct Case
    {
        const char* text;
        float width, height;
    };
    const Case cases[] = {
        {"Hello", units(1540 + 1260 + 569 + 569 + 1253), kLine},
        {"AV", units(1401 + 1401 - 131), kLine},
        {"AV\nHello", units(1540 + 1260 + 569 + 569 + 1253), 2 * kLine},
        {"Hello\n", units(1540 + 1260 + 569 + 569 + 1253), 2 * kLine},
        {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithTTF(c.text, kFont, kSize);
        EXPECT_FLOAT_EQ(label->contentSize().width, c.width);
        EXPECT_FLOAT_EQ(label->contentSize().height, c.height);
        EXPECT_EQ(label->anchorPoint(), Vec2(0.5f, 0.5f));
    }
    // Half the size, half the advances (each rounded to 1/64 pixel).
    EXPECT_NEAR(measureText("AV", kFont, 16).width, units(1401 + 1401 - 131) / 2, units(3));

    // Given dimensions, the text wraps between words and the box keeps the dimensions.
    Label* boxed = Label::createWithTTF("Hello Hello Hello", kFont, kSize, {100, 200}, TextHAlign::Center,
                                        TextVAlign::Top);
    EXPECT_EQ(boxed->contentSize(), Size(100, 200));
    EXPECT_FLOAT_EQ(boxed->textSize().height, 3 * kLine);
    EXPECT_FLOAT_EQ(boxed->textRect().maxY(), 200); // top aligned
    EXPECT_TRUE(warnings().empty());
    AutoreleasePool::drain();
}

TEST_F(MediaNodes, ALabelPictureIsWhiteInkOnTransparentOfTheMeasuredSize)
{
    const ImageRGBA picture = renderText("Hi\nAV", kFont, kSize);
    const TextMetrics m = measureText("Hi\nAV", kFont, kSize);
    EXPECT_EQ(picture.width, static_cast<int>(std::ceil(m.width)));
    EXPECT_EQ(picture.height, static_cast<int>(std::ceil(m.height)));
    int inked = 0, inkedTopLine = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            ASSERT_EQ(p[0] & p[1] & p[2], 255);
            if (p[3] > 0)
            {
                ++inked;
                inkedTopLine += y < kLine;
            }
        }
    EXPECT_GT(inkedTopLine, 0);
    EXPECT_GT(inked - inkedTopLine, 0); // both lines drawn

    const ImageRGBA blank = renderText("   ", kFont, kSize);
    EXPECT_GT(blank.width, 0);
    for (std::size_t i = 3; i < blank.pixels.size(); i += 4)
        ASSERT_EQ(blank.pixels[i], 0);
}

TEST_F(MediaNodes, AMissingFontIsReportedOnceAndMeasuresEmpty)
{
    Label* a = Label::createWithTTF("Hello", "BD_Cartoon_Shout.ttf", 40);
    Label* b = Label::createWithTTF("Again", "BD_Cartoon_Shout.ttf", 40);
    writeFile("broken.ttf", "not a font at all");
    Label* c = Label::createWithTTF("Hello", "broken.ttf", 40);
    EXPECT_EQ(a->contentSize(), Size(0, 0));
    EXPECT_EQ(b->contentSize(), Size(0, 0));
    EXPECT_EQ(c->contentSize(), Size(0, 0));
    EXPECT_EQ(renderText("Hello", "broken.ttf", 40).pixels.size(), 0u);
    EXPECT_EQ(warningsAbout("BD_Cartoon_Shout.ttf"),
              std::vector<std::string>{"BD_Cartoon_Shout.ttf: file not found"});
    EXPECT_EQ(warningsAbout("broken.ttf").size(), 1u);
    nlohmann::json out;
    a->describe(out);
    EXPECT_EQ(out, (nlohmann::json{{"text", "Hello"}}));
    AutoreleasePool::drain();
}

TEST_F(MediaNodes, UtfEightHelpersCountCharactersNotBytes)
{
    EXPECT_EQ(utf8Length("Zoë"), 3u);
    EXPECT_EQ(utf8Length("😀a"), 2u);
    EXPECT_EQ(utf8Prefix("Müller", 2), "Mü");
    EXPECT_EQ(utf8Prefix("ab", 5), "ab");
    EXPECT_EQ(utf8Prefix("😀😀", 1), "😀");
    EXPECT_EQ(utf8DropLast("Zoë"), "Zo");
    EXPECT_EQ(utf8DropLast("a😀"), "a");
    EXPECT_EQ(utf8DropLast(""), "");
}

TEST_F(MediaNodes, ATextFieldAttachesOnATapAndTypesCharactersOfAnyWidth)
{
    FieldScene s;
    driver.start(s.scene);
    const Size placeholder(measureText("Your name", kFont, kSize).width, kLine);
    EXPECT_GT(placeholder.width, 0);
    EXPECT_EQ(s.field->contentSize(), placeholder);

    driver.type("Zoë"); // not attached yet: nothing arrives
    EXPECT_EQ(s.field->string(), "");

    driver.tap({512, 400});
    EXPECT_TRUE(s.field->isAttached());
    EXPECT_EQ(director().textInputTarget(), s.field);
    EXPECT_EQ(s.floor->began, 0); // the field took the touch

    driver.type("Zoë");
    EXPECT_EQ(s.field->string(), "Zoë");
    EXPECT_FLOAT_EQ(s.field->contentSize().width, measureText("Zoë", kFont, kSize).width);

    driver.backspace(); // the two-byte ë goes whole
    EXPECT_EQ(s.field->string(), "Zo");
    driver.backspace();
    driver.backspace();
    driver.backspace(); // nothing left to delete: no event
    EXPECT_EQ(s.field->contentSize(), placeholder);

    EXPECT_EQ(s.events, (std::vector<std::string>{"attach:", "insert:Z", "insert:Zo", "insert:Zoë",
                                                  "delete:Zo", "delete:Z", "delete:"}));
    nlohmann::json out;
    s.field->describe(out);
    EXPECT_EQ(out, (nlohmann::json{{"text", ""}, {"placeholder", "Your name"}}));
}

TEST_F(MediaNodes, AnAttachedTextFieldsCaretBlinksAfterTheTextWithoutChangingItsSize)
{
    FieldScene s;
    driver.start(s.scene);
    const Size placeholder(measureText("Your name", kFont, kSize).width, kLine);
    EXPECT_FALSE(s.field->isCaretShown()) << "not attached";

    driver.tap({512, 400});
    ASSERT_TRUE(s.field->isAttached());
    EXPECT_TRUE(s.field->isCaretShown());
    EXPECT_EQ(s.field->caretRect().origin, Vec2(0, 0)) << "at the start while the placeholder shows";
    EXPECT_FLOAT_EQ(s.field->caretRect().size.height, kLine);
    EXPECT_EQ(s.field->contentSize(), placeholder);

    // Shown for half a second, hidden for the next half, shown again.
    int shownFrames = 0;
    while (s.field->isCaretShown() && shownFrames < 100)
    {
        driver.tick();
        ++shownFrames;
    }
    EXPECT_NEAR(shownFrames, 30, 1);
    driver.tick(15); // the middle of the hidden half
    EXPECT_FALSE(s.field->isCaretShown());
    driver.tick(30); // the middle of the next shown half
    EXPECT_TRUE(s.field->isCaretShown());

    driver.tick(30); // in a hidden half, a key shows the caret at once, after the new text
    ASSERT_FALSE(s.field->isCaretShown());
    driver.type("Zoë");
    EXPECT_TRUE(s.field->isCaretShown());
    const float typed = measureText("Zoë", kFont, kSize).width;
    EXPECT_FLOAT_EQ(s.field->caretRect().minX(), typed);
    EXPECT_GT(s.field->caretRect().size.width, 0);
    EXPECT_EQ(s.field->contentSize(), Size(typed, kLine)) << "the caret is no part of the field's size";

    driver.enter();
    EXPECT_FALSE(s.field->isCaretShown()) << "detached";
}

TEST_F(MediaNodes, ATextFieldKeepsItsLengthLimitInCharacters)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> pastes;
        std::string text;
        int inserts;
    };
    const Case cases[] = {
        {"a paste past the limit is cut to fit", {"Zoë", "Müller"}, "ZoëMü", 2},
        {"a full field takes nothing and says nothing", {"Zoë", "Müller", "x"}, "ZoëMü", 2},
        {"four-byte characters count once", {"😀😀😀😀😀😀"}, "😀😀😀😀😀", 1},
        {"exactly the limit", {"abcde"}, "abcde", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestDriver local;
        FieldScene s;
        s.field->setMaxLengthEnabled(true);
        s.field->setMaxLength(5);
        local.start(s.scene);
        local.tap({512, 400});
        for (const auto& p : c.pastes)
            local.paste(p);
        EXPECT_EQ(s.field->string(), c.text);
        EXPECT_EQ(std::count_if(s.events.begin(), s.events.end(),
                                [](const std::string& e) { return e.starts_with("insert"); }),
                  c.inserts);
    }
}

TEST_F(MediaNodes, ATextFieldDetachesOnATapElsewhereAndOnEnter)
{
    FieldScene s;
    // A swallowing layer drawn above the field, away from it: the field must still let go.
    auto* top = make<Floor>();
    auto cover = TouchListener::create();
    cover->swallowTouches = true;
    cover->onTouchBegan = [](Touch& t) { return t.location().y < 100; };
    top->addTouchListener(cover);
    s.scene->addChild(top, 200);
    driver.start(s.scene);

    driver.tap({512, 400});
    driver.tap({50, 700}); // nobody's: the floor hears it
    EXPECT_FALSE(s.field->isAttached());
    EXPECT_EQ(director().textInputTarget(), nullptr);
    EXPECT_EQ(s.floor->began, 1);
    driver.type("x");
    EXPECT_EQ(s.field->string(), "");

    driver.tap({512, 400});
    driver.tap({512, 50}); // taken by the swallowing layer above
    EXPECT_FALSE(s.field->isAttached());
    EXPECT_EQ(s.floor->began, 1);

    driver.tap({512, 400});
    driver.type("Al");
    driver.enter();
    EXPECT_FALSE(s.field->isAttached());
    driver.type("x");
    EXPECT_EQ(s.field->string(), "Al");
    EXPECT_EQ(s.events, (std::vector<std::string>{"attach:", "detach:", "attach:", "detach:", "attach:",
                                                  "insert:A", "insert:Al", "detach:Al"}));
}

TEST_F(MediaNodes, TappingASecondFieldMovesTheKeyboardAndARemovedFieldLetsGo)
{
    FieldScene s;
    TextField* age = TextField::create("Age", kFont, kSize);
    age->setPosition(512, 200);
    std::vector<std::string> ageEvents;
    age->addEventListener([&](TextField*, TextFieldEvent e) { ageEvents.push_back(name(e)); });
    s.scene->addChild(age, 100);
    driver.start(s.scene);

    driver.tap({512, 400});
    driver.tap({512, 200});
    EXPECT_FALSE(s.field->isAttached());
    EXPECT_TRUE(age->isAttached());
    driver.type("7");
    EXPECT_EQ(age->string(), "7");
    EXPECT_EQ(s.field->string(), "");

    age->removeFromParent();
    EXPECT_EQ(director().textInputTarget(), nullptr);
    EXPECT_EQ(ageEvents, (std::vector<std::string>{"attach", "insert", "detach"}));
    driver.type("8"); // goes nowhere, and touches nothing freed
    driver.tick();
    EXPECT_EQ(s.events, (std::vector<std::string>{"attach:", "detach:"}));
}
