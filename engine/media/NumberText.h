#pragma once
// Reading numbers out of asset text the same way everywhere: no locale, no exceptions, finite only.
#include "engine/core/Decimal.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace engine
{

// The text without leading and trailing blanks (spaces, tabs, line ends).
inline std::string_view trimText(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// A decimal number filling the whole (trimmed) text, like "12", "-0.5", "+3" or "1e-3". Infinite or
// NaN values count as unreadable.
inline std::optional<double> parseNumber(std::string_view text)
{
    text = trimText(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    return readDecimal(text);
}

// A number that is a whole value within [low, high] (so it converts to int safely).
inline std::optional<int> parseWhole(std::string_view text, int low, int high)
{
    const auto value = parseNumber(text);
    if (!value || *value != std::floor(*value) || *value < low || *value > high) return std::nullopt;
    return static_cast<int>(*value);
}

// Converts a finite double to float without overflow, saturating at the float range.
inline float toFloat(double value)
{
    constexpr double kMax = 3.0e38;
    return static_cast<float>(value > kMax ? kMax : (value < -kMax ? -kMax : value));
}

} // namespace engine
