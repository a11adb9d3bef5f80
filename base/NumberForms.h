#pragma once
// The number forms used on the screen and in files alike.
#include <string>
#include <string_view>

namespace kaldo {

// Sign position (blank or "-"), the digits, then one blank: 5 -> " 5 ". 64 bits in every build
// (a long is 32 in the web page's).
std::string printedNumber(long long value);
// Sign position and digits without the trailing blank: 7 -> " 7".
std::string signedDigits(long long value);
// A picture such as "##.##", "####" or "Z = ##  ": one position per "#", an optional "." for the
// decimal point, literal text around them. The number is rounded to the picture's decimals and
// right-aligned; a number too wide for its positions is written in full with "%" in front.
std::string numberInPicture(double value, std::string_view picture);

}  // namespace kaldo
