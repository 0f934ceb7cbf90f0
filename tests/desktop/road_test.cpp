// A scripted run of the program from launch through the menus to each hospital: the dump at the end
// shows the surgery's scene and the patient, name and age the child chose.
#include "Program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace desktop_test;

namespace
{
// Design points of the placeholder pack's layout: the title's play button, the patients, the name
// overlay's fields and OK button, and the four hospitals on the street.
struct Hospital
{
    int level;
    const char* scene;
    float x, y;
};

std::string roadTo(const Hospital& h, int patientX, int patientY)
{
    return "wait 4\n"
           "tap 130 117\n" // play
           "wait 3\n"
           "tap " +
           std::to_string(patientX) + " " + std::to_string(patientY) +
           "\n"
           "wait 2\n"
           "tap 620 507\n" // the name field
           "type Zoë\n"
           "tap 620 358\n" // the age field
           "type 7\n"
           "enter\n"
           "tap 515 230\n" // OK
           "wait 7.5\n"    // the fade, the loading scene's 5 s and the fade to the street
           "tap " +
           std::to_string(static_cast<int>(h.x)) + " " + std::to_string(static_cast<int>(h.y)) +
           "\n"
           "wait 12\n"; // the ambulance drives there and the surgery fades in
}
} // namespace

TEST(Road, FromLaunchThroughEachHospitalToItsSurgeryWithThePatientsNameAndAge)
{
    const Hospital hospitals[] = {
        {1, "Ear_Surgery", 782, 159},
        {2, "Mouth_Surgery", 371, 242},
        {3, "Eye_Surgery", 791, 553},
        {4, "Nose_Surgery", 421, 623},
    };
    for (const Hospital& h : hospitals)
    {
        SCOPED_TRACE(h.level);
        TempDir dir;
        writeFile(dir / "road.txt", roadTo(h, 692, 209)); // patient 4, bottom right
        const auto r = runProgram({"--headless", "--seed", "3", "--data", dir / "data", "--script",
                                   dir / "road.txt", "--dump-at", "end", dir / "end.json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto dump = nlohmann::json::parse(readFile(dir / "end.json"));
        EXPECT_EQ(dump["scene"], h.scene);
        EXPECT_EQ(dump["globals"]["selectedLevel"], h.level);
        EXPECT_EQ(dump["globals"]["selected_character"], 4);
        EXPECT_EQ(dump["globals"]["Character_Name"], "Zoë");
        EXPECT_EQ(dump["globals"]["Character_Age"], "7");
        EXPECT_TRUE(dump["warnings"].empty()) << dump["warnings"].dump();
    }
}
