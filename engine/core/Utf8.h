#pragma once
// Reading UTF-8 text character by character (code points), and counting and cutting it by
// characters, not bytes. Every reader of UTF-8 bytes in the engine and its hosts reads them here, so
// they all agree on what a character is.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine
{

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character read from UTF-8 bytes: its code point and how many bytes it took. Bytes that do not
// make a character are read one at a time, each as U+FFFD and not valid.
struct Utf8Char
{
    char32_t code = kReplacementCharacter;
    std::size_t length = 1;
    bool valid = false;
};

// The character that starts at byte `at` of s (at < s.size()), read as RFC 3629 defines UTF-8:
// overlong forms, surrogates (U+D800 to U+DFFF), values above U+10FFFF (lead bytes F5 to FF),
// lone continuation bytes and sequences cut short are no characters.
constexpr Utf8Char utf8Decode(std::string_view s, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) return {lead, 1, true};
    // The sequence's length, the lead byte's payload and the range of the second byte, which is
    // what rules out overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else
        return {};
    if (s.size() - at < length) return {};
    for (std::size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(s[at + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length, true};
}

// Calls f with each character of s in turn: f(Utf8Char, std::string_view bytes of it).
template <class F> constexpr void utf8ForEach(std::string_view s, F&& f)
{
    for (std::size_t at = 0; at < s.size();)
    {
        const Utf8Char c = utf8Decode(s, at);
        f(c, s.substr(at, c.length));
        at += c.length;
    }
}

// Whether every byte of s belongs to a character.
constexpr bool utf8IsValid(std::string_view s)
{
    bool valid = true;
    utf8ForEach(s, [&](Utf8Char c, std::string_view) { valid = valid && c.valid; });
    return valid;
}

// Characters in s (a byte that makes none counts as one, as it is drawn as one).
constexpr std::size_t utf8Length(std::string_view s)
{
    std::size_t n = 0;
    utf8ForEach(s, [&](Utf8Char, std::string_view) { ++n; });
    return n;
}

// The first n characters of s.
inline std::string utf8Prefix(const std::string& s, std::size_t n)
{
    std::size_t bytes = 0, chars = 0;
    utf8ForEach(s,
                [&](Utf8Char, std::string_view piece)
                {
                    if (chars++ < n) bytes += piece.size();
                });
    return s.substr(0, bytes);
}

// All but the last character of s.
inline std::string utf8DropLast(const std::string& s)
{
    std::size_t lastStart = 0, at = 0;
    utf8ForEach(s,
                [&](Utf8Char, std::string_view piece)
                {
                    lastStart = at;
                    at += piece.size();
                });
    return s.substr(0, lastStart);
}

// Calls f with each character of s in turn, as a piece of s.
template <class F> void utf8ForEachCharacter(std::string_view s, F&& f)
{
    utf8ForEach(s, [&](Utf8Char, std::string_view piece) { f(piece); });
}

} // namespace engine
