#pragma once
// Counting and cutting UTF-8 text by characters (code points), not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine
{

inline bool utf8IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Characters in s.
inline std::size_t utf8Length(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s)
        if (!utf8IsContinuation(c)) ++n;
    return n;
}

// The first n characters of s.
inline std::string utf8Prefix(const std::string& s, std::size_t n)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!utf8IsContinuation(s[i]) && chars++ == n) return s.substr(0, i);
    return s;
}

// All but the last character of s.
inline std::string utf8DropLast(const std::string& s)
{
    if (s.empty()) return s;
    std::size_t i = s.size() - 1;
    while (i > 0 && utf8IsContinuation(s[i]))
        --i;
    return s.substr(0, i);
}

// Calls f with each character of s in turn, as a piece of s.
template <class F> void utf8ForEachCharacter(std::string_view s, F&& f)
{
    for (std::size_t i = 0; i < s.size();)
    {
        std::size_t end = i + 1;
        while (end < s.size() && utf8IsContinuation(s[end]))
            ++end;
        f(s.substr(i, end - i));
        i = end;
    }
}

} // namespace engine
