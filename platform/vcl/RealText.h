// The platform's real-number conversion of typed text.
#pragma once

#include <string>

namespace vcl {

// Accepts an optional sign, decimal digits with an optional point ("5." and ".5"; a point
// alone is 0) and an optional exponent ("e" or "E", a signed integer); nothing else, no blanks.
// On failure value is left alone.
bool TryStrToFloat(const std::string& text, long double& value);

} // namespace vcl
