#pragma once
// The name-and-age overlay over the patient choice: two text fields, OK (with validation) and skip
// (the patient's default name and the age 12). Both lead to the ad loading scene.
#include "game/app/SceneShell.h"

#include "engine/media/TextField.h"

#include <string>

namespace game
{

class Name_Screen : public Screen<Name_Screen>
{
public:
    bool init() override;

    bool onTouchesBegan(engine::Touch& touch) override;
    void viewScale(float /*dt*/ = 0) override {} // the overlay is never squeezed

    void textFieldEvent(engine::TextField* sender, engine::TextFieldEvent event);
    void AgeFieldEvent(engine::TextField* sender, engine::TextFieldEvent event);
    void Replace_Scene(float dt = 0);

    // The default name of patient n (1 Bob, 2 Smith, 3 Emma, any other Anna).
    static std::string defaultName(int patient);

    engine::Sprite* backdrop = nullptr;
    engine::Sprite* panel = nullptr;
    engine::TextField* nameField = nullptr;
    engine::TextField* ageField = nullptr;
    engine::Sprite* okButton = nullptr;
    engine::Sprite* skipButton = nullptr;

private:
    engine::TextField* addField(const std::string& placeholder, const std::string& prompt,
                                engine::Vec2 position, int maxLength);
    void acceptNameAndAge();
    void skip();
    bool skipped() const;
    void refuse();
};

// Only the digits of `text`, in order.
std::string digitsOnly(const std::string& text);

} // namespace game
