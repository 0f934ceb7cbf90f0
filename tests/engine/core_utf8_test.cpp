// One reading of UTF-8 bytes for every reader: malformed input read character by character, and
// the counting, cutting and drawing of text agreeing with that reading.
#include "engine/core/Utf8.h"
#include "engine/media/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace
{
constexpr char32_t R = kReplacementCharacter;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Writes code points as UTF-8, the clean counterpart of a malformed input: 0xEB becomes C3 AB, and
// each replacement character becomes the three bytes EF BF BD. It checks neither surrogates nor
// range, so callers must pass only encodable codes.
std::string encode(const std::vector<char32_t>& codes)
{
    std::string out;
    for (char32_t c : codes)
    {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
            out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        else
            out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
}
} // namespace

TEST(Utf8, MalformedBytesAreReadOneAtATimeAsReplacementsAndEveryReaderAgrees)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<char32_t> codes; // as read, U+FFFD for each byte that makes no character
    };
    // A rejected sequence costs one replacement per byte, not one per sequence, and reading
    // resumes at the very next byte, so the 'a' after a truncated E2 82 survives. Some literals
    // are split because a following 'a' or 'b' is a hex digit and would be taken into the \x
    // escape.
    const Case cases[] = {
        {"plain and two-byte", "Zo\xC3\xAB", {'Z', 'o', 0xEB}},
        {"four-byte", "\xF0\x9F\x98\x80", {0x1F600}},
        {"the last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"either side of the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
        {"overlong two-byte (a slash)", "\xC0\xAF", {R, R}},
        {"overlong two-byte, the largest", "\xC1\xBF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four-byte", "\xF0\x80\x80\xAF", {R, R, R, R}},
        {"a high surrogate", "\xED\xA0\x80", {R, R, R}},
        {"a low surrogate", "\xED\xBF\xBF", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"lead byte F5", "\xF5\x80\x80\x80", {R, R, R, R}},
        {"bytes FE and FF", "\xFE\xFF", {R, R}},
        {"a lone continuation byte",
         "a\x80"
         "b",
         {'a', R, 'b'}},
        {"truncated at the end", "a\xE2\x82", {'a', R, R}},
        {"truncated four-byte at the end", "\xF0\x9F\x98", {R, R, R}},
        {"truncated before a character",
         "\xE2\x82"
         "a",
         {R, R, 'a'}},
        {"a lone lead byte", "\xC3", {R}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<char32_t> codes;
        std::vector<std::string> pieces;
        bool allValid = true;
        utf8ForEach(c.bytes,
                    [&](Utf8Char ch, std::string_view piece)
                    {
                        codes.push_back(ch.code);
                        pieces.emplace_back(piece);
                        allValid = allValid && ch.valid;
                        // This equivalence holds because no case contains a correctly encoded
                        // U+FFFD, which would be a valid character with the same code.
                        EXPECT_EQ(ch.valid, ch.code != R);
                    });
        EXPECT_EQ(codes, c.codes);
        // Derived from the expected codes, not from the reader's own output, so the validity
        // checks below stay independent of it.
        const bool wellFormed = std::find(c.codes.begin(), c.codes.end(), R) == c.codes.end();
        EXPECT_EQ(utf8IsValid(c.bytes), wellFormed) << "the store keeps only well-formed text as text";
        EXPECT_EQ(allValid, wellFormed);

        // Counting and cutting go by the same characters.
        EXPECT_EQ(utf8Length(c.bytes), c.codes.size());
        // front() and back() need at least one piece, so a case with empty bytes can't be added to
        // this table as it stands.
        EXPECT_EQ(utf8Prefix(c.bytes, 1), pieces.front());
        // Only the last character as read may go: from "a", E2, 82 the cut removes just 82 and
        // leaves the stray E2. Adding the last piece back must restore the input byte for byte,
        // malformed bytes included.
        EXPECT_EQ(utf8DropLast(c.bytes) + pieces.back(), c.bytes);
        std::vector<std::string> typed;
        utf8ForEachCharacter(c.bytes, [&](std::string_view piece) { typed.emplace_back(piece); });
        EXPECT_EQ(typed, pieces) << "keystrokes";

        // A label draws what was read: the same width as the characters written out cleanly.
        EXPECT_FLOAT_EQ(measureText(c.bytes, kFont, 32).width, measureText(encode(c.codes), kFont, 32).width);
    }
}
