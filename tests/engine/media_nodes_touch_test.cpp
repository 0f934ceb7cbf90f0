// Menus, widget buttons and the scroll view, pressed like a finger would.
#include "media_nodes_fixture.h"

#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Menu.h"
#include "engine/media/Widgets.h"

#include <functional>
#include <nlohmann/json.hpp>

using namespace engine;
using nodes_test::Floor;
using nodes_test::MediaNodes;

namespace
{
// The words are what the button logs below are compared with. The switch has no default, so a kind
// without a case of its own shows up in a log as "?".
const char* name(WidgetTouch e)
{
    switch (e)
    {
    case WidgetTouch::Began:
        return "began";
    case WidgetTouch::Moved:
        return "moved";
    case WidgetTouch::Ended:
        return "ended";
    case WidgetTouch::Canceled:
        return "canceled";
    }
    return "?";
}

// Consecutive moves of the same kind collapse into one, so logs read as sentences.
std::vector<std::string> squeezed(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    // Each entry is compared with the last one kept, not with the whole log: began, moved, moved,
    // ended becomes began, moved, ended, while a kind that comes back after another one is kept
    // again.
    for (const auto& e : log)
        if (out.empty() || out.back() != e) out.push_back(e);
    return out;
}
} // namespace

// A scene with a listening floor at the back and, one layer above it, a menu holding a single
// item. A tap the menu claims raises fired; a tap it lets through raises the floor's began
// instead, so the two counters together tell where a touch went.
class Menus : public MediaNodes
{
protected:
    void SetUp() override
    {
        MediaNodes::SetUp();
        // The table tests call SetUp again for each case, so the count is cleared here and not
        // just by its initialiser.
        fired = 0;
        writeImage("play.png", 100, 50);
        writeImage("play_on.png", 100, 50, 90);
        scene = Scene::create();
        floor = make<Floor>();
        floor->listen();
        scene->addChild(floor);
        layer = Layer::create();
        scene->addChild(layer, 1);
        item = MenuItemImage::create("play.png", "play_on.png", [this](MenuItem*) { ++fired; });
        item->setPosition(300, 300); // covers (250, 275) to (350, 325)
        menu = Menu::create({item});
        layer->addChild(menu);
    }

public:
    // These are public because the case table changes them through a Menus reference, and a
    // derived test class may not reach protected members that way.
    Scene* scene = nullptr;
    Floor* floor = nullptr;
    Layer* layer = nullptr;
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    int fired = 0;
};

TEST_F(Menus, AMenuClaimsOnlyWhileEnabledShownAndOnAnEnabledItem)
{
    struct Case
    {
        const char* what;
        std::function<void(Menus&)> setUp;
        Vec2 at;
        bool claimed;
    };
    // The edge case is the top right corner of the item's area, so the bounds are inclusive.
    // Moving the menu by 100 puts the item over x 350 to 450, which leaves 300 outside. For the
    // scaled layer, a window centre of (512, 384) takes the item's middle to 2 * 300 - 512 = 88
    // and 2 * 300 - 384 = 216.
    const Case cases[] = {
        {"an enabled item under the finger", [](Menus&) {}, {300, 300}, true},
        {"the item's very edge", [](Menus&) {}, {350, 325}, true},
        {"beside every item", [](Menus&) {}, {600, 600}, false},
        {"a disabled menu", [](Menus& m) { m.menu->setEnabled(false); }, {300, 300}, false},
        {"a hidden menu", [](Menus& m) { m.menu->setVisible(false); }, {300, 300}, false},
        {"a menu in a hidden layer", [](Menus& m) { m.layer->setVisible(false); }, {300, 300}, false},
        {"a disabled item", [](Menus& m) { m.item->setEnabled(false); }, {300, 300}, false},
        {"an item shrunk to nothing", [](Menus& m) { m.item->setScale(0); }, {300, 300}, false},
        {"a moved menu, where its item now is",
         [](Menus& m) { m.menu->setPosition(100, 0); },
         {400, 300},
         true},
        {"a moved menu, where its item was",
         [](Menus& m) { m.menu->setPosition(100, 0); },
         {300, 300},
         false},
        {"a layer scaled up from the window's centre",
         [](Menus& m) { m.layer->setScale(2); },
         {88, 216},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new driver and a scene rebuilt by SetUp keep one case's change, such as a disabled
        // menu, out of the next. The change is made before the scene starts, so the tap meets it
        // already in place.
        TestDriver local;
        SetUp();
        c.setUp(*this);
        local.start(scene);
        local.tap(c.at);
        EXPECT_EQ(fired, c.claimed ? 1 : 0);
        EXPECT_EQ(floor->began, c.claimed ? 0 : 1); // a claimed touch is swallowed
    }
}

TEST_F(Menus, AnItemLooksPressedUnderTheFingerAndFiresOnlyWhenLiftedInside)
{
    EXPECT_EQ(item->contentSize(), Size(100, 50));
    EXPECT_EQ(item->anchorPoint(), Vec2(0.5f, 0.5f));
    // The menu has a centre anchor but is placed by its origin. At (0, 0) it therefore covers the
    // window, and an item's position inside it reads as a window position, which the taps below
    // rely on.
    EXPECT_TRUE(menu->placedByOrigin());
    EXPECT_EQ(menu->contentSize(), director().winSize());
    EXPECT_EQ(menu->position(), Vec2(0, 0));
    EXPECT_EQ(menu->anchorPoint(), Vec2(0.5f, 0.5f));
    driver.start(scene);

    driver.down({300, 300});
    EXPECT_TRUE(item->selectedSprite()->isVisible());
    EXPECT_FALSE(item->normalSprite()->isVisible());
    // x 500 is past the item's right edge at 350, so the normal picture returns while the finger
    // is still down, and lifting there does not fire.
    driver.move({500, 300});
    EXPECT_FALSE(item->selectedSprite()->isVisible());
    EXPECT_TRUE(item->normalSprite()->isVisible());
    driver.up({500, 300});
    EXPECT_EQ(fired, 0);

    driver.down({300, 300});
    // Leaving the item does not end the menu's hold on the finger: coming back to (310, 310)
    // presses it again, and the lift there counts.
    driver.move({500, 300});
    driver.move({310, 310});
    EXPECT_TRUE(item->selectedSprite()->isVisible());
    driver.up({310, 310});
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(item->selectedSprite()->isVisible());

    // A second finger does not press the item while the first holds it.
    driver.down({300, 300}, 0);
    driver.tap({300, 300}, 1);
    EXPECT_EQ(fired, 1);
    driver.up({300, 300}, 0);
    EXPECT_EQ(fired, 2);
    // The one touch the floor heard is the second finger's. The others began on the item and were
    // swallowed, even the one that was lifted outside.
    EXPECT_EQ(floor->began, 1);
}

// A finger lifted while touches are off is not heard; the pressed item must not wait for it, or the
// menu would take no other touch for the rest of the scene.
TEST_F(Menus, AnItemPressedWhenTouchesGoOffLetsGoAndTakesTheNextFinger)
{
    driver.start(scene);
    driver.down({300, 300}, 1);
    EXPECT_TRUE(item->selectedSprite()->isVisible());
    // Touches go off while finger 1 is still down, so its lift on the next line reaches nobody.
    // The item has to let go because of the switch itself.
    director().dispatcher().setEnabled(false);
    driver.up({300, 300}, 1);
    director().dispatcher().setEnabled(true);
    EXPECT_FALSE(item->selectedSprite()->isVisible());
    EXPECT_EQ(fired, 0); // lifted unheard: not a press
    // A different finger is used on purpose: it is taken only if the menu no longer holds finger
    // 1.
    driver.tap({300, 300}, 0);
    EXPECT_EQ(fired, 1);
}

TEST_F(Menus, AMenuPassesItsOpacityToItsItemsPictures)
{
    menu->setOpacity(128);
    item->setOpacity(128);
    // Opacities multiply down the tree: 128 * 128 / 255 is about 64. The layer above the menu
    // stays at 255, so nothing flows upwards.
    EXPECT_EQ(item->displayedOpacity(), 64);
    EXPECT_EQ(item->normalSprite()->displayedOpacity(), 64);
    EXPECT_EQ(layer->displayedOpacity(), 255);
    nlohmann::json out;
    item->describe(out);
    // The whole object is compared, so an extra key, for example one for the pressed picture,
    // would fail here.
    EXPECT_EQ(out, (nlohmann::json{{"image", "play.png"}}));
}

TEST_F(Menus, AButtonReportsItsTouchAndSwallowsIt)
{
    struct Case
    {
        const char* what;
        std::vector<Vec2> path; // down, moves, up
        bool enabled;
        std::vector<std::string> events;
    };
    // The button covers (460, 380) to (540, 420), so x 700 is outside and (505, 405) inside. Where
    // the finger is lifted decides between ended and canceled; having been outside on the way does
    // not matter.
    const Case cases[] = {
        {"a tap", {{500, 400}, {500, 400}}, true, {"began", "ended"}},
        {"lifted outside", {{500, 400}, {700, 400}, {700, 400}}, true, {"began", "moved", "canceled"}},
        {"out and back in",
         {{500, 400}, {700, 400}, {505, 405}, {505, 405}},
         true,
         {"began", "moved", "ended"}},
        {"disabled", {{500, 400}, {500, 400}}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestDriver local;
        SetUp();
        writeImage("btn.png", 80, 40);
        writeImage("btn_down.png", 60, 30);
        Button* button = Button::create("btn.png", "btn_down.png");
        button->setPosition(500, 400);
        button->setEnabled(c.enabled);
        std::vector<std::string> log;
        bool pressedPicture = false;
        button->addTouchEventListener(
            [&](Button* b, WidgetTouch e)
            {
                log.push_back(name(e));
                // The picture is looked at during the touch because it is btn.png again by the
                // time of the checks below. The flag stays set once any event has seen the pressed
                // one.
                pressedPicture = pressedPicture || b->picture()->imageFile() == "btn_down.png";
            });
        layer->addChild(button);
        local.start(scene);
        local.down(c.path.front());
        // The first and last points are the down and the up, so a path of two points makes no
        // moves.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i)
            local.move(c.path[i]);
        local.up(c.path.back());
        EXPECT_EQ(squeezed(log), c.events);
        EXPECT_EQ(floor->began, c.enabled ? 0 : 1);
        EXPECT_EQ(pressedPicture, c.enabled);
        // The pressed picture is 60 by 30, yet the button keeps the size of its normal picture.
        EXPECT_EQ(button->contentSize(), Size(80, 40));
        EXPECT_EQ(button->picture()->imageFile(), "btn.png");
        // The listener refers to log and pressedPicture, which end with this pass of the loop,
        // while the button is still a child of the layer.
        button->addTouchEventListener({});
    }
}

TEST_F(Menus, AMenuOrButtonMayRemoveItselfFromItsOwnCallBack)
{
    writeImage("btn.png", 80, 40);
    item->setCallback(
        [this](MenuItem*)
        {
            ++fired;
            // In both callbacks the removal is the last statement, so neither uses its captures or
            // its node after the node has left the tree.
            menu->removeFromParent();
        });
    Button* button = Button::create("btn.png");
    button->setPosition(500, 600);
    int ended = 0;
    button->addTouchEventListener(
        [&](Button* b, WidgetTouch e)
        {
            if (e == WidgetTouch::Ended)
            {
                ++ended;
                b->removeFromParent();
            }
        });
    layer->addChild(button);
    driver.start(scene);
    driver.tap({300, 300});
    driver.tap({500, 600});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(layer->childCount(), 0u);
    driver.tap({300, 300}); // both gone: the floor hears it
    EXPECT_EQ(floor->began, 1);
}

// A view 100 high over content 300 high, with one button in sight and one scrolled out below. Both
// buttons write to the same log with their own prefix, so a test sees which one was touched and in
// what order.
class Scrolling : public MediaNodes
{
protected:
    void SetUp() override
    {
        MediaNodes::SetUp();
        writeImage("row.png", 40, 40);
        scene = Scene::create();
        floor = make<Floor>();
        floor->listen();
        scene->addChild(floor);
        // The view covers (100, 400) to (300, 500); the content is 300 high, its top at the view's top.
        view = ScrollView::create();
        view->setPosition(100, 400);
        view->setContentSize({200, 100});
        view->setInnerContainerSize({200, 300});
        scene->addChild(view, 1);
        top = Button::create("row.png");
        // The content's top is at 500, so its bottom left corner is at (100, 200) in the window.
        // Adding that to a button's position gives its place: 200 + 280 = 480 here and 200 + 150 =
        // 350 for the hidden one.
        top->setPosition(100, 280); // in the view, around (200, 480)
        hidden = Button::create("row.png");
        hidden->setPosition(100, 150); // scrolled out of the view, around (200, 350)
        for (Button* b : {top, hidden})
        {
            b->addTouchEventListener(
                [this, b](Button*, WidgetTouch e)
                { log.push_back((b == top ? "top " : "hidden ") + std::string(name(e))); });
            view->addToContent(b);
        }
        driver.start(scene);
    }

    void TearDown() override
    {
        // The listeners capture this fixture, so they are taken off before the base class tears
        // down.
        top->addTouchEventListener({});
        hidden->addTouchEventListener({});
        MediaNodes::TearDown();
    }

    // Down at `from`, then one point a frame straight up for `points` frames, then up.
    void pushUp(Vec2 from, int points)
    {
        driver.down(from);
        for (int i = 1; i <= points; ++i)
            driver.move(from + Vec2(0, static_cast<float>(i)));
        // The lift is at the last moved point, so it adds no distance of its own.
        driver.up(from + Vec2(0, static_cast<float>(points)));
    }

    Scene* scene = nullptr;
    Floor* floor = nullptr;
    ScrollView* view = nullptr;
    Button* top = nullptr;
    Button* hidden = nullptr;
    std::vector<std::string> log;
};

TEST_F(Scrolling, TheContentStartsWithItsTopAtTheViewsTop)
{
    EXPECT_EQ(view->scrollOffset(), 0);
    EXPECT_EQ(view->innerContainerSize(), Size(200, 300));
    Node* inner = view->innerContainer();
    // In the view's own space the content starts at -200 and is 300 high, which puts its top at
    // 100, the view's height.
    EXPECT_EQ(inner->position().y + inner->contentSize().height, 100);
    EXPECT_EQ(top->worldBoundingBox(), Rect(180, 460, 40, 40));
    EXPECT_EQ(view->viewRectInWorld(), Rect(100, 400, 200, 100));
}

TEST_F(Scrolling, ItsButtonsTakeOnlyTouchesInsideTheView)
{
    driver.tap({200, 350}); // on the scrolled-out button, outside the view
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(floor->began, 1);

    driver.tap({200, 480});
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "top ended"}));
    EXPECT_EQ(floor->began, 1);

    driver.tap({120, 410}); // the view's empty part: the view takes it
    EXPECT_EQ(floor->began, 1);

    // Scrolled into the view, the lower button can be pressed.
    view->scrollBy(130);
    // Scrolling by 130 lifted the hidden button from 350 to 480, where the top one was before. The
    // log still holds the top button's tap and is emptied first.
    log.clear();
    driver.tap({200, 480});
    EXPECT_EQ(log, (std::vector<std::string>{"hidden began", "hidden ended"}));
}

TEST_F(Scrolling, AButtonsTouchIsCancelledOnceTheFingerMovesMoreThanTenPoints)
{
    struct Case
    {
        int points;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {5, {"top began", "top moved", "top ended"}},
        {10, {"top began", "top moved", "top ended"}},
        {11, {"top began", "top moved", "top canceled"}},
        {40, {"top began", "top moved", "top canceled"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        // The cases share one scene. A scroll far past the top stops at 0, which puts the content
        // back whatever the last case left.
        view->scrollBy(-1000);
        log.clear();
        pushUp({200, 470}, c.points);
        EXPECT_EQ(squeezed(log), c.events);
        // The offset equals the full path even below the limit, so no points are lost before
        // scrolling begins. As the button travels with the finger, the cancel comes from the
        // distance and not from leaving the button; 10 is still a press, 11 is not.
        EXPECT_EQ(view->scrollOffset(), static_cast<float>(c.points)); // the content followed the finger
    }
}

TEST_F(Scrolling, DraggingScrollsWithinTheContentAndABounceSettlesBack)
{
    // x 120 is left of the buttons, which cover 180 to 220. Three pushes of 80 would make 240, but
    // the offset stops at 300 - 100 = 200.
    pushUp({120, 410}, 80);
    EXPECT_EQ(view->scrollOffset(), 80);
    pushUp({120, 410}, 80);
    pushUp({120, 410}, 80);
    EXPECT_EQ(view->scrollOffset(), 200); // the content's bottom at the view's bottom
    EXPECT_EQ(view->maxScrollOffset(), 200);

    view->scrollBy(-1000);
    view->setBounceEnabled(true);
    driver.down({120, 490});
    for (int i = 1; i <= 40; ++i)
        driver.move({120, 490.f - static_cast<float>(i)});
    // The finger went down 40 points and the content followed by 20.
    EXPECT_EQ(view->scrollOffset(), -20); // pulled past the top at half speed
    driver.up({120, 450});
    // Thirty frames are enough for the content to come back from -20 after the lift.
    driver.tick(30);
    EXPECT_EQ(view->scrollOffset(), 0);
    EXPECT_EQ(view->innerContainer()->position().y, -200);
}
