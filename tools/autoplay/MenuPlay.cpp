// The way to a surgery and back: the title's play button, a patient, a name and an age (or skip),
// the chooser's building, the report card, and the settings overlay's level button out of a surgery;
// and the parental gate, answered as a grown-up would.
#include "tools/autoplay/AutoPlayer.h"

#include "game/overlays/Parental_Gate.h"

#include "engine/core/Utf8.h"
#include "engine/platform/Services.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace autoplay
{
namespace
{
// What a child might call the patient: short, some with letters of two bytes.
const char* const kNames[] = {"Mia", "Leo", "Zoë", "Noah", "Ana", "Jonas", "Ida", "Émile"};

bool blank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A number the gate writes in words; nothing for words that are not one.
std::optional<int> numberFromWords(std::string_view words)
{
    for (int n = 0; n <= 99; ++n)
        if (game::numberInWords(n) == words) return n;
    return std::nullopt;
}

// The answer to "What is forty-six plus six?"; nothing when the text is not such a sum.
std::optional<int> sumAsked(std::string_view question)
{
    constexpr std::string_view kAsk = "What is ", kPlus = " plus ", kEnd = "?";
    if (!question.starts_with(kAsk) || !question.ends_with(kEnd)) return std::nullopt;
    question = question.substr(kAsk.size(), question.size() - kAsk.size() - kEnd.size());
    const std::size_t plus = question.find(kPlus);
    if (plus == std::string_view::npos) return std::nullopt;
    const auto a = numberFromWords(question.substr(0, plus));
    const auto b = numberFromWords(question.substr(plus + kPlus.size()));
    if (!a || !b) return std::nullopt;
    return *a + *b;
}
} // namespace

// Reads the sum and presses its digits, the first unless it is already in.
void AutoPlayer::answerParentalGate(const SceneView& v, const Seen& gate)
{
    if (!v.touchable() || !gate.shown) return;
    const int within = v.indexOf(&gate);
    const Seen* question = v.find([](const Seen& s) { return s.text.starts_with("What is "); }, within);
    const Seen* slots = v.find([](const Seen& s) { return s.text.size() == 3 && s.text[1] == ' '; }, within);
    const std::optional<int> answer = question ? sumAsked(question->text) : std::nullopt;
    if (!answer || !slots)
        return fail("the parental gate asks something the player cannot read: \"" +
                    std::string(question ? question->text : "") + "\"");
    const std::string digits = std::to_string(*answer);
    const char typed = slots->text[0]; // '_' until a first digit is in
    std::string button;
    if (typed == '_' || typed == digits[0])
        button = std::string("Gate_Number_") + digits[typed == '_' ? 0 : 1] + ".png";
    else
        button = "Gate_Close.png"; // someone else began a wrong answer: start over later
    if (const Seen* b = v.byImage(button, within)) tap(b->centre());
}

void AutoPlayer::playTitle(const SceneView& v)
{
    if (!v.touchable()) return;
    if (const Seen* play = v.byImage("MainScreen_Play.png")) tap(play->centre());
}

void AutoPlayer::playPatientChoice(const SceneView& v)
{
    if (const Seen* overlay = v.byClass("Name_Screen")) return playNameOverlay(v, *overlay);
    if (!v.touchable()) return;
    const int n = random_.uniformInt(1, 4);
    const Seen* patient = v.byImage("CS_Character_" + std::to_string(n) + ".png");
    // A patient still popping up is left to finish.
    if (patient && patient->actions == 0 && patient->scaled()) tap(patient->centre());
}

void AutoPlayer::playNameOverlay(const SceneView& v, const Seen& overlay)
{
    // Wait while it drops in or lifts its fields above the keyboard.
    if (!v.touchable() || overlay.actions > 0) return;
    const int within = v.indexOf(&overlay);
    const Seen* name = v.find([](const Seen& s) { return s.placeholder == "Enter Username"; }, within);
    const Seen* age = v.find([](const Seen& s) { return s.placeholder == "Enter Age"; }, within);
    const Seen* ok = v.byImage("Name_ok.png", within);
    const Seen* skip = v.byImage("Name_skip.png", within);
    if (!name || !age || !ok || !skip) return;
    // OK or skip was pressed (254): the overlay is on its way out; a tap now would only get in its way.
    if (ok->opacity != 255 || skip->opacity != 255) return;

    if (blank(name->text))
    {
        // Nothing typed yet: sometimes the child just skips.
        if (name->text.empty() && age->text.empty() && random_.uniformInt(0, 2) == 0)
            return tap(skip->centre());
        const char* typed = kNames[random_.uniformInt(0, static_cast<int>(std::size(kNames)) - 1)];
        return typeInto(name->centre(), static_cast<int>(engine::utf8Length(name->text)), typed);
    }
    if (age->text.empty()) return typeInto(age->centre(), 0, std::to_string(random_.uniformInt(3, 12)));
    tap(ok->centre());
}

void AutoPlayer::playChooser(const SceneView& v)
{
    const Outcome* t = target();
    if (!t)
    {
        finished_ = true; // every surgery is resolved and the game is back on the street
        return;
    }
    if (!v.touchable()) return;
    const Seen* ambulance =
        v.find([](const Seen& s) { return s.image.starts_with("LevelScreen_ambulance"); });
    if (ambulance && ambulance->actions > 0) return;
    const int level = surgeryLevel(t->surgery);
    if (const Seen* building = v.byImage("LevelScreen_building" + std::to_string(level) + ".png"))
        if (building->actions == 0) tap(building->centre());
}

void AutoPlayer::playReportCard(const SceneView& v, int level)
{
    const Seen* card = v.byClass("Report_Card");
    if (Outcome* t = target(); t && level != 0 && surgeryLevel(t->surgery) == level)
    {
        const std::string key = "stamp_good" + std::to_string(level - 1);
        if (SceneView::storeInteger(key) != 0)
            resolve(*t, Outcome::Result::Done);
        else
            return fail("the " + t->surgery + " surgery's report card came, but \"" + key +
                        "\" is not stored");
    }
    // Watch the stamp land and slide back before going.
    if (const Seen* stamp = v.byImage("RC_stamp.png", v.indexOf(card)); stamp && stamp->actions > 0) return;
    leaveSurgery(v);
}

// Out through the settings overlay: the gear unfolds it, the level button leads through the loading
// scene to the chooser. Without the overlay, the back key does the same.
void AutoPlayer::leaveSurgery(const SceneView& v)
{
    if (!v.touchable()) return;
    const Seen* gear = v.byImage("Setting.png");
    const Seen* level = v.byImage("menu.png");
    if (!gear || !level || gear->parent < 0 || level->parent < 0)
    {
        keyBack();
        return wait(1);
    }
    // The menus jump out and back one after the other; the gear turns meanwhile.
    for (const Seen* menu : v.children(v.nodes()[static_cast<std::size_t>(gear->parent)].parent))
        if (std::string_view(menu->type) == "Menu" && menu->actions > 0) return;
    if (gear->actions > 0) return;
    const bool unfolded = distance(level->centre(), gear->centre()) > 40;
    tap(unfolded ? level->centre() : gear->centre());
}

} // namespace autoplay
