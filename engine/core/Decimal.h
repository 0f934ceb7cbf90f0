#pragma once
// Numbers as decimal text, read and written the same way on every platform (std::from_chars and
// std::to_chars for floating point are missing from some standard libraries, the web's among them).
#include <optional>
#include <string>
#include <string_view>

namespace engine
{

// The finite number that fills the whole of `text`, read as std::from_chars reads it: an optional
// '-', digits with an optional point (at least one digit on either side of it), and an optional
// exponent ('e' or 'E', an optional sign, digits). No blanks, no '+' in front, no hex, no
// "inf" or "nan". A value too large for a double, or one that is not zero but would round to zero,
// is out of range and unread, as std::from_chars reports it. Correctly rounded.
std::optional<double> readDecimal(std::string_view text);

// The shortest text that readDecimal turns back into exactly `value`, laid out as std::to_chars
// writes it: plain ("0.25", "123456") or with an exponent ("1e+05", "1.5e-07"), whichever is
// shorter (plain when they tie; then a whole number shows its exact value). "inf", "-inf", "nan".
std::string decimalText(double value);
// The same for a float: the shortest text that reads back as this float ("0.1" for 0.1f).
std::string decimalText(float value);

} // namespace engine
