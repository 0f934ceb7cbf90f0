// The report card over a finished surgery: its picture, name and age, the stamp's slide, landing and
// return, the marks that accumulate across surgeries until the title clears them, and the record.
#include "GameTest.h"

#include "game/overlays/setting_panel.h"
#include "game/scenes/Main_Screen.h"
#include "game/scenes/Report_Card.h"
#include "game/surgery/Surgeries.h"
#include "game/surgery/SurgeryLayer.h"

namespace
{
using namespace gametest;
using engine::Vec2;
using game::Report_Card;

// The index is the surgery's number less one, so surgery 2, the mouth, has its mark at kMarks[1],
// which is (465, 344). The record keys stamp_good0 to stamp_good3 count the same way.
constexpr Vec2 kMarks[4] = {{660, 215}, {465, 344}, {660, 342}, {465, 213}};
constexpr Vec2 kStampRest{1250, 470};

class ReportCard : public GameTest
{
protected:
    // Ends surgery `level` as its last step does: with its openReportcard.
    Report_Card* finishSurgery(int level)
    {
        // This must be set before the card opens, because the card picks its mark by selectedLevel
        // and not by the scene below it: with level 5 over surgery 1's scene, nothing is stamped.
        game::globals().selectedLevel = level;
        driver.start(game::surgeryScene(level));
        findLayer<game::SurgeryLayer>(driver)->openReportcard();
        return findLayer<Report_Card>(driver);
    }
    // Slot n belongs to surgery n + 1. Returning all four flags lets one comparison prove that the
    // right mark shows and that the other three stay hidden.
    std::vector<bool> marksShown(const Report_Card* card) const
    {
        std::vector<bool> shown;
        for (const engine::Sprite* mark : card->stampMarks)
            shown.push_back(mark->isVisible());
        return shown;
    }
};

TEST_F(ReportCard, theCardShowsThePatientTheNameAndTheAgeOverTheSurgery)
{
    game::GameState& g = game::globals();
    // These three go in before finishSurgery, which builds the card from them. Patient 4 gives
    // RC_char_4.png.
    g.selected_character = 4;
    g.Character_Name = "Anna";
    g.Character_Age = "12";
    Report_Card* card = finishSurgery(1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(g.ES_report.get(), card);
    // The card is a child of the surgery's layer and not a scene of its own, so the finished
    // surgery stays underneath it.
    EXPECT_EQ(card->localZOrder(), 100);
    EXPECT_EQ(card->parent()->className(), "Ear_Surgery");
    EXPECT_EQ(card->background->imageFile(), "RC_BG.png");
    EXPECT_EQ(card->patientPicture->imageFile(), "RC_char_4.png");
    EXPECT_EQ(card->patientPicture->position(), Vec2(387, 485));
    EXPECT_FLOAT_EQ(card->patientPicture->scaleX(), 0.8f);
    EXPECT_EQ(card->nameLabel->string(), "Anna");
    EXPECT_EQ(card->nameLabel->position(), Vec2(632, 556));
    EXPECT_EQ(card->ageLabel->string(), "12");
    EXPECT_EQ(card->ageLabel->fontFile(), "BD_Cartoon_Shout.ttf");
    EXPECT_EQ(card->stamp->position(), kStampRest);
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_EQ(card->stampMarks[n]->position(), kMarks[n]) << n;
    EXPECT_TRUE(dispatcherOn()); // off while the card is built, on again with the stamp
    EXPECT_TRUE(findLayer<game::setting_panel>(driver)->open);
}

TEST_F(ReportCard, theStampSlidesInLandsOnTheMarkAsItAppearsAndGoesBack)
{
    Report_Card* card = finishSurgery(2); // the mouth: mark 2
    const Vec2 mark = kMarks[1];
    EXPECT_EQ(marksShown(card), std::vector<bool>({false, false, false, false}));
    // The record is written and flushed before the stamp has moved, while the mark itself is still
    // hidden. It does not depend on the animation running to its end.
    EXPECT_EQ(store().getInteger("stamp_good1"), 1); // recorded at once
    EXPECT_GE(store().flushes(), 1);

    // The advances add up from the card's opening: at rest at 0.95 s, across at 1.35 s, mark still
    // hidden at 1.75 s, stamp down at 1.85 s, held at 2.55 s and home by 4.55 s.
    driver.advance(0.95);
    EXPECT_EQ(card->stamp->position(), kStampRest);
    driver.advance(0.4); // slid across, not yet down
    EXPECT_NEAR(card->stamp->position().x, mark.x, 1);
    EXPECT_NEAR(card->stamp->position().y, kStampRest.y, 1);
    driver.advance(0.4); // 1.75 s
    EXPECT_FALSE(card->stampMarks[1]->isVisible());
    driver.advance(0.1); // 1.85 s: down on the mark, which shows
    // The stamp's own position stops 23 above the mark's: for the mouth, 344 + 23 = 367.
    EXPECT_NEAR(card->stamp->position().y, mark.y + 23, 1);
    EXPECT_TRUE(card->stampMarks[1]->isVisible());
    driver.advance(0.7);
    EXPECT_NEAR(card->stamp->position().y, mark.y + 23, 1); // held for 0.8 s
    driver.advance(2.0);
    EXPECT_NEAR(card->stamp->position().x, kStampRest.x, 0.01);
    EXPECT_NEAR(card->stamp->position().y, kStampRest.y, 0.01);
    EXPECT_EQ(marksShown(card), std::vector<bool>({false, true, false, false}));
}

TEST_F(ReportCard, marksAccumulateAcrossSurgeriesUntilTheTitleClearsThem)
{
    finishSurgery(1); // the ear
    // Five seconds cover the stamp's whole run. The record then outlives this scene, which is why
    // the next card shows the ear's mark from the start.
    driver.advance(5);
    Report_Card* nose = finishSurgery(4);
    EXPECT_EQ(marksShown(nose), std::vector<bool>({true, false, false, false})); // the ear's at once
    driver.advance(1.9);
    EXPECT_EQ(marksShown(nose), std::vector<bool>({true, false, false, true}));

    Report_Card* again = finishSurgery(4); // the same surgery twice: shown from the start
    // stamp_good3 is already 1 from the nose card before, so the mark is visible before the stamp
    // lands. The check after 1.9 s shows that the landing leaves it visible.
    EXPECT_EQ(marksShown(again), std::vector<bool>({true, false, false, true}));
    driver.advance(1.9);
    EXPECT_TRUE(again->stampMarks[3]->isVisible());

    driver.start(game::Main_Screen::createScene());
    Report_Card* fresh = finishSurgery(3);
    EXPECT_EQ(marksShown(fresh), std::vector<bool>({false, false, false, false}));
    driver.advance(1.9);
    EXPECT_EQ(marksShown(fresh), std::vector<bool>({false, false, true, false}));
    // Number 2 is left out because surgery 3 has just recorded it.
    for (int n : {0, 1, 3})
        EXPECT_EQ(store().getInteger("stamp_good" + std::to_string(n)), 0) << n;
}

TEST_F(ReportCard, aCardForNoKnownSurgeryStampsNothingAndStillLetsTouchesThrough)
{
    // With the number less one as index, 0 and 5 fall just outside the four marks, at -1 and 4,
    // and -1 lies further below.
    for (int level : {0, 5, -1})
    {
        SCOPED_TRACE(level);
        game::globals().selectedLevel = level;
        // Surgery 1 is started whatever the level, so finishSurgery, which uses one number for
        // both the scene and selectedLevel, does not fit here.
        driver.start(game::surgeryScene(1));
        findLayer<game::SurgeryLayer>(driver)->openReportcard();
        Report_Card* card = findLayer<Report_Card>(driver);
        ASSERT_NE(card, nullptr);
        driver.advance(5);
        EXPECT_EQ(marksShown(card), std::vector<bool>({false, false, false, false}));
        EXPECT_EQ(card->stamp->position(), kStampRest);
        // An empty store also rules out a record under a key beyond the four, such as stamp_good4.
        EXPECT_TRUE(store().entries().empty());
        EXPECT_TRUE(dispatcherOn());
    }
}

TEST_F(ReportCard, theLevelButtonOnTheFinishedSurgeryLeadsBackToTheChooser)
{
    finishSurgery(3);
    driver.advance(2);
    driver.tap({969, 510}); // the pulsing level button
    // The way back passes through loading_add, so the chooser is looked for only after another 6.2
    // s.
    driver.advance(0.3);
    EXPECT_EQ(sceneClass(), "loading_add");
    driver.advance(6.2);
    EXPECT_EQ(sceneClass(), "Level_Screen");
}

} // namespace
