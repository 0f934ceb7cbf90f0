// Decimal text must read and write numbers exactly as the standard library's charconv does on this
// platform, so dumps, recordings and assets mean the same wherever the engine runs.
#include "engine/core/Decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace
{

// What std::from_chars makes of the whole text; nullopt for what readDecimal must refuse.
std::optional<double> standardRead(const std::string& text)
{
    // from_chars stops at the first character it cannot use and still reports success, so "0x1p3"
    // gives 0 with end at the x. Only the comparison of end with the end of the text turns that
    // into a refusal. It also reads "inf" and "nan", which the isfinite check refuses.
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// With neither format nor precision given, to_chars writes the shortest text that reads back to
// the same value of type T. The type therefore matters: 0.1f gives "0.1", while the same value
// widened to double needs 0.10000000149011612.
template <class T> std::string standardText(T value)
{
    // The longest shortest form of a double has 24 characters, as -2.2250738585072014e-308 does,
    // so 64 leave room to spare. to_chars adds no terminator, so the string has to be cut at end.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    EXPECT_EQ(ec, std::errc());
    return std::string(text, end);
}

void expectSameRead(const std::string& text)
{
    const auto ours = engine::readDecimal(text);
    const auto theirs = standardRead(text);
    // A failed ASSERT leaves only this helper, so the caller's loop goes on to its next text.
    ASSERT_EQ(ours.has_value(), theirs.has_value()) << "'" << text << "'";
    if (ours)
    {
        // The bits are compared because == takes -0 and 0 for equal, which would let a lost sign
        // in "-0" pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*ours), std::bit_cast<std::uint64_t>(*theirs)) << text;
    }
}

TEST(Decimal, ReadsWhatFromCharsReadsAndRefusesTheRest)
{
    // The table holds no expected results: standardRead decides for each text whether it is a
    // number and which one. A new text can be added without working out its value.
    const char* cases[] = {
        "0",
        "-0",
        "12",
        "-0.5",
        "1.",
        ".5",
        "-.5",
        "00.5",
        "1e3",
        "1E3",
        "1e+3",
        "1e-3",
        "2.5e-07",
        "0.1",
        "0.30000000000000004",
        "123456789012345678901234567890",
        "1e308",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "1e309",
        "1e400",
        "4e-324",
        "2.4703282292062328e-324",
        "2e-324",
        "1e-400",
        "0e-400",
        "0e999999999",
        "1e-320",
        "9007199254740993",
        "9007199254740993.000001",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "",
        "-",
        ".",
        "-.",
        "e5",
        ".e5",
        "1e",
        "1e+",
        "1e-",
        "1.5e",
        "+1",
        " 1",
        "1 ",
        "1x",
        "0x1p3",
        "0x10",
        "inf",
        "-inf",
        "nan",
        "infinity",
        "1..2",
        "1.2.3",
        "--1",
        "1e5.5",
        "١",
        "0.000000000000000000000000000000000000000000001",
        "2.2250738585072011e-308",
        "2.2250738585072014e-308",
        // Exactly halfway between two doubles: ties go to the even one.
        "9007199254740993",
        "9007199254740995",
        "1.00000000000000011102230246251565404236316680908203125",
    };
    for (const char* text : cases)
        expectSameRead(text);
}

TEST(Decimal, RandomTextsReadAsFromCharsReadsThem)
{
    // The fixed seed makes each run draw the same texts, so a failure can be repeated.
    std::mt19937_64 random(20240521);
    // The ten digits have to stay at the front, since random() % 10 below picks a digit by its
    // index here.
    const std::string alphabet = "0123456789.e-+";
    for (int n = 0; n < 200000; ++n)
    {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 24);
        // The first character comes from all 14. Each later one is a plain digit two times in
        // three and otherwise again any of the 14, so about one in ten is a sign, point or e. That
        // keeps many texts close to valid numbers while still giving broken ones.
        for (int i = 0; i < length; ++i)
            text +=
                i > 0 && random() % 3 != 0 ? alphabet[random() % 10] : alphabet[random() % alphabet.size()];
        expectSameRead(text);
    }
}

TEST(Decimal, WritesWhatToCharsWrites)
{
    // to_chars takes whichever of fixed and scientific notation is shorter, and fixed on a tie. So
    // 100 stays as it is, but 100000 becomes 1e+05, five characters against six. Many of these
    // values lie near such a change of notation or at the ends of the range.
    const double doubles[] = {
        0.0,
        -0.0,
        1,
        -1,
        0.1,
        0.25,
        1.5,
        100,
        100000,
        123456,
        1e15,
        1e16,
        2e16,
        1e21,
        1e22,
        1e23,
        1.2345678901234568e20,
        123456789012345678.0,
        12345678901234567890.0,
        9007199254740992.0,
        1e-5,
        1e-7,
        5e-324,
        2.2250738585072014e-308,
        1.7976931348623157e308,
        1.0 / 3,
        2.0 / 3,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
    };
    for (const double d : doubles)
        EXPECT_EQ(engine::decimalText(d), standardText(d)) << d;
    // These must go through the float overload, whose shortest text can have fewer digits than the
    // double's. 16777217.0f is already 16777216 here, as a float cannot hold the odd number.
    const float floats[] = {
        0.0f,   -0.0f,           0.1f,        1e7f, 1e8f,     1e10f, 16777217.0f, 123456790.0f, 3.4028235e38f,
        1e-45f, 1.17549435e-38f, 1.23456e15f, 0.3f, 1.0f / 3, 765,   68.5f,       -491.25f,
    };
    for (const float f : floats)
        EXPECT_EQ(engine::decimalText(f), standardText(f)) << f;
    EXPECT_EQ(engine::decimalText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(Decimal, RandomValuesAreWrittenAsToCharsWritesThemAndReadBack)
{
    std::mt19937_64 random(7);
    for (int n = 0; n < 200000; ++n)
    {
        // Every bit pattern is as likely as any other, so all exponents and subnormals come up.
        const double d = std::bit_cast<double>(random());
        // The float gets bits of its own instead of being narrowed from d, because most random
        // doubles lie outside the range of a float.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Infinities and NaNs are left out because reading refuses them, so they have no way back
        // from text.
        if (std::isfinite(d))
        {
            const std::string text = engine::decimalText(d);
            ASSERT_EQ(text, standardText(d));
            ASSERT_EQ(engine::readDecimal(text), d) << text;
        }
        if (std::isfinite(f))
        {
            const std::string text = engine::decimalText(f);
            ASSERT_EQ(text, standardText(f));
            const auto back = engine::readDecimal(text);
            ASSERT_TRUE(back);
            // The text is only as long as a float needs, so read as a double it need not equal f
            // exactly: "0.1" reads as the double 0.1, not as the value of 0.1f. Only after
            // narrowing must the two agree.
            ASSERT_EQ(static_cast<float>(*back), f) << text;
        }
        // Whole numbers and short decimals, as positions and times in the game are.
        const double game = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) /
                            static_cast<double>(1 << (random() % 12));
        // The numerator lies between -1000000 and 1000000 and the divisor is a power of two from 1
        // to 2048, as in 3 / 8 = 0.375. Such a value is exact in a double and in a float too, so
        // both lines write the same number, though the float's text may be shorter.
        ASSERT_EQ(engine::decimalText(game), standardText(game));
        ASSERT_EQ(engine::decimalText(static_cast<float>(game)), standardText(static_cast<float>(game)));
    }
}

} // namespace
