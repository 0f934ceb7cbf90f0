#include "engine/core/Decimal.h"

#include <double-conversion/double-conversion.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine
{
namespace
{
namespace dc = double_conversion;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// `digits` (no point) with the decimal point `point` places from their start (DoubleToAscii's
// answer), in the layout std::to_chars picks for the shortest digits. `value` (its magnitude) gives
// the exact digits of a whole number, which the plain layout shows instead of padding with zeros.
std::string layOut(bool negative, std::string_view digits, int point, double value)
{
    const int length = static_cast<int>(digits.size());
    const int exponent = point - 1;
    std::string scientific(1, digits[0]);
    if (length > 1)
    {
        scientific += '.';
        scientific.append(digits.substr(1));
    }
    scientific += exponent < 0 ? "e-" : "e+";
    const std::string power = std::to_string(std::abs(exponent));
    if (power.size() < 2) scientific += '0';
    scientific += power;

    std::string plain;
    if (point <= 0)
        plain = "0." + std::string(static_cast<std::size_t>(-point), '0') + std::string(digits);
    else if (point < length)
        plain = std::string(digits.substr(0, static_cast<std::size_t>(point))) + "." +
                std::string(digits.substr(static_cast<std::size_t>(point)));
    else if (static_cast<std::size_t>(point) > scientific.size())
        plain.clear(); // a whole number longer than its exponent form
    else
    {
        // A whole number: its exact digits (as many as the padded shortest ones).
        char exact[64];
        bool sign = false;
        int exactLength = 0, exactPoint = 0;
        dc::DoubleToStringConverter::DoubleToAscii(value, dc::DoubleToStringConverter::FIXED, 0, exact,
                                                   sizeof exact, &sign, &exactLength, &exactPoint);
        plain.assign(exact, static_cast<std::size_t>(exactLength));
        if (exactPoint > exactLength) plain.append(static_cast<std::size_t>(exactPoint - exactLength), '0');
        if (plain.empty()) plain = "0";
    }
    const std::string& shorter = !plain.empty() && plain.size() <= scientific.size() ? plain : scientific;
    return negative ? "-" + shorter : shorter;
}

std::string shortest(double value, dc::DoubleToStringConverter::DtoaMode mode)
{
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char digits[dc::DoubleToStringConverter::kBase10MaximalLength + 1];
    bool sign = false;
    int length = 0, point = 0;
    dc::DoubleToStringConverter::DoubleToAscii(value, mode, 0, digits, sizeof digits, &sign, &length, &point);
    return layOut(std::signbit(value), std::string_view(digits, static_cast<std::size_t>(length)), point,
                  std::fabs(value));
}
} // namespace

std::optional<double> readDecimal(std::string_view text)
{
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    const std::size_t wholeStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const std::string_view whole = text.substr(wholeStart, i - wholeStart);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.')
    {
        const std::size_t start = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        fraction = text.substr(start, i - start);
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;
    std::string_view exponent;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        const std::size_t start = ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t digitsStart = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == digitsStart) return std::nullopt; // "1e" is the number 1 followed by other text
        exponent = text.substr(start, i - start);
    }
    if (i != text.size()) return std::nullopt;

    // The converter gets one spelling of it: digits on both sides of the point.
    std::string canonical = negative ? "-" : "";
    canonical += whole.empty() ? std::string_view("0") : whole;
    canonical += '.';
    canonical += fraction.empty() ? std::string_view("0") : fraction;
    if (!exponent.empty())
    {
        canonical += 'e';
        canonical += exponent;
    }
    static const dc::StringToDoubleConverter converter(dc::StringToDoubleConverter::NO_FLAGS, 0.0,
                                                       std::numeric_limits<double>::quiet_NaN(), nullptr,
                                                       nullptr);
    int used = 0;
    const double value =
        converter.StringToDouble(canonical.data(), static_cast<int>(canonical.size()), &used);
    if (used != static_cast<int>(canonical.size()) || !std::isfinite(value)) return std::nullopt;
    if (value == 0)
        for (const std::string_view part : {whole, fraction})
            for (const char c : part)
                if (c != '0') return std::nullopt; // too small to be anything but zero
    return value;
}

std::string decimalText(double value)
{
    return shortest(value, dc::DoubleToStringConverter::SHORTEST);
}

std::string decimalText(float value)
{
    return shortest(static_cast<double>(value), dc::DoubleToStringConverter::SHORTEST_SINGLE);
}

} // namespace engine
