#include "game/overlays/Parental_Gate.h"

#include "game/app/GameState.h"
#include "game/app/Settings.h"

#include "engine/core/Director.h"
#include "engine/core/Random.h"

namespace game
{

using namespace engine;

namespace
{
// Above the settings overlay, the report card and anything a surgery adds to its scene.
constexpr int kOverEverything = 1000000;

constexpr const char* kFont = "BD_Cartoon_Shout.ttf";
constexpr Color4B kInk{255, 255, 255, 255};

struct Text
{
    const char* text;
    Vec2 at;
    float size;
};
constexpr Text kHeading{"For grown-ups", {512, 575}, 40};
constexpr Vec2 kQuestionAt{512, 495};
constexpr float kQuestionSize = 34, kQuestionWidth = 560;
constexpr Vec2 kAnswerAt{512, 405};
constexpr float kAnswerSize = 56;
constexpr const char* kNoDigit = "_";

constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kCloseAt{790, 620};
// The number buttons: 1–5 on the upper row, 6–9 and 0 on the lower, 90 apart.
constexpr float kRowY[2] = {300, 195};
constexpr float kFirstX = 332, kStepX = 90;
constexpr int kPerRow = 5;

// The sum: a number from 10 to 89 plus one from 2 to 9, so the answer always has two digits.
constexpr int kFirstLow = 10, kFirstHigh = 89, kSecondLow = 2, kSecondHigh = 9;
constexpr std::size_t kDigits = 2;

// Salt for the gate's own stream, so it does not repeat the shared one.
constexpr std::uint32_t kStreamSalt = 0x67617465u;

// The gate's own stream, started from the game's seed at the first gate of the run: the game's other
// random draws come out the same whether a gate was shown or not.
Random& gateRandom()
{
    std::optional<Random>& stream = globals().parentalGateRandom;
    if (!stream) stream.emplace(sharedRandom().seed() ^ kStreamSalt);
    return *stream;
}

std::string numberImage(int digit)
{
    return "Gate_Number_" + std::to_string(digit) + ".png";
}

Vec2 numberPlace(int digit)
{
    const int slot = digit == 0 ? 9 : digit - 1;
    return at(kFirstX + kStepX * static_cast<float>(slot % kPerRow), kRowY[slot / kPerRow]);
}
} // namespace

std::string numberInWords(int n)
{
    static const char* const small[20] = {"zero",    "one",     "two",       "three",    "four",
                                          "five",    "six",     "seven",     "eight",    "nine",
                                          "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                          "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[10] = {"",      "",      "twenty",  "thirty", "forty",
                                         "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n < 0 || n > 99) return std::to_string(n);
    if (n < 20) return small[n];
    return std::string(tens[n / 10]) + (n % 10 != 0 ? std::string("-") + small[n % 10] : "");
}

Parental_Gate* Parental_Gate::current()
{
    Scene* scene = director().runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children())
        if (auto* gate = dynamic_cast<Parental_Gate*>(child.get())) return gate;
    return nullptr;
}

Parental_Gate* Parental_Gate::open(std::function<void()> passed)
{
    if (Parental_Gate* gate = current()) return gate;
    Scene* scene = director().runningScene();
    if (!scene) return nullptr;
    Parental_Gate* gate = create();
    if (!gate) return nullptr;
    gate->passed_ = std::move(passed);
    scene->addChild(gate, kOverEverything);
    playEffect(kTapSound);
    return gate;
}

void behindParentalGate(std::function<void()> work)
{
    if (settings::parentalGate())
        Parental_Gate::open(std::move(work));
    else
        work();
}

bool Parental_Gate::init()
{
    if (!Screen::init()) return false;
    veil = addSprite("Gate_Veil.png", at(kCentre.x, kCentre.y));
    panel = addSprite("Gate_Panel.png", at(kCentre.x, kCentre.y));
    heading = addText(kHeading.text, at(kHeading.at.x, kHeading.at.y), kHeading.size);
    drawSum();
    buildButtons();
    listenToTouches(kSwallow); // every touch the buttons do not take, so nothing below hears it
    KeyBackOn();               // at once: the back key must not reach the scene below while the gate is up
    return true;
}

void Parental_Gate::drawSum()
{
    Random& random = gateRandom();
    first = random.uniformInt(kFirstLow, kFirstHigh);
    second = random.uniformInt(kSecondLow, kSecondHigh);
    question = addText("What is " + numberInWords(first) + " plus " + numberInWords(second) + "?",
                       at(kQuestionAt.x, kQuestionAt.y), kQuestionSize, designX(kQuestionWidth));
    answerSlots = addText(std::string(kNoDigit) + " " + kNoDigit, at(kAnswerAt.x, kAnswerAt.y), kAnswerSize);
}

Label* Parental_Gate::addText(const std::string& text, Vec2 position, float size, float wrapWidth)
{
    Label* label = Label::createWithTTF(text, kFont, size * designScale(), {wrapWidth, 0}, TextHAlign::Center,
                                        TextVAlign::Center);
    label->setPosition(position);
    label->setTextColor(kInk);
    addChild(label, 1);
    return label;
}

// One menu holds the cross and the ten numbers; it follows one finger at a time.
void Parental_Gate::buildButtons()
{
    buttons = Menu::create();
    addChild(buttons, 2);
    auto addItem = [this](const std::string& image, Vec2 position, std::function<void()> action)
    {
        MenuItemImage* item = MenuItemImage::create(image, image, [action](MenuItem*) { action(); });
        setDesignScale(item);
        item->setPosition(position);
        buttons->addItem(item);
        return item;
    };
    closeItem = addItem("Gate_Close.png", at(kCloseAt.x, kCloseAt.y), [this] { dismiss(); });
    for (int digit = 0; digit < 10; ++digit)
        numberItems[static_cast<std::size_t>(digit)] =
            addItem(numberImage(digit), numberPlace(digit), [this, digit] { press(digit); });
}

bool Parental_Gate::onTouchesBegan(Touch& touch)
{
    if (!touched(panel)) besidePanel_.insert(touch.id());
    return true;
}

// A tap beside the panel sends the gate away, as it would any dialog.
void Parental_Gate::onTouchesEnded(Touch& touch)
{
    const bool cameDownBeside = besidePanel_.erase(touch.id()) > 0;
    if (cameDownBeside && !touched(panel)) dismiss();
}

// The gate may be the first of several listeners to hear this key: it stays in the scene, holding
// the key from the others, until the frame's action step takes it away (before anything is drawn).
void Parental_Gate::onBackKey()
{
    if (leaving_) return;
    leaving_ = true;
    run(call([this] { leave(false); }));
}

void Parental_Gate::press(int digit)
{
    if (leaving_ || typed_.size() >= kDigits) return;
    playEffect(kTapSound);
    numberItems[static_cast<std::size_t>(digit)]->run(pressPulse(0.9f, 0.05));
    typed_ += static_cast<char>('0' + digit);
    answerSlots->setString(typed_.substr(0, 1) + " " +
                           (typed_.size() < kDigits ? kNoDigit : typed_.substr(1)));
    if (typed_.size() < kDigits) return;
    if (std::stoi(typed_) == answer())
        pass();
    else
        dismiss();
}

void Parental_Gate::dismiss()
{
    if (!leaving_) leave(false);
}

void Parental_Gate::pass()
{
    if (!leaving_) leave(true);
}

void Parental_Gate::leave(bool passed)
{
    leaving_ = true;
    Ptr<Node> keep(this); // removing the gate may free it before the errand runs
    std::function<void()> errand = std::move(passed_);
    passed_ = nullptr;
    removeFromParent();
    if (passed && errand) errand();
}

} // namespace game
