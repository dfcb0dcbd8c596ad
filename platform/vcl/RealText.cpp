/*
 * Checks the text character by character while collecting its digits, then lets a stream convert a
 * rebuilt form of them. The result is assigned only once everything has succeeded.
 */
#include "RealText.h"

#include <locale>
#include <sstream>

namespace vcl {

namespace {
bool Digit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

bool TryStrToFloat(const std::string& text, long double& value) {
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Kept apart so that either may be empty: "-.5e3" is rebuilt as "0.50e3", read as 500 and
    // negated at the end.
    std::string digits, fraction;
    while (i < n && Digit(text[i]))
        digits.push_back(text[i++]);
    bool point = false;
    if (i < n && text[i] == '.') {
        point = true;
        ++i;
        while (i < n && Digit(text[i]))
            fraction.push_back(text[i++]);
    }
    if (digits.empty() && !point) return false;
    std::string exponent;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) exponent.push_back(text[i++]);
        const size_t first = i;
        while (i < n && Digit(text[i]))
            exponent.push_back(text[i++]);
        // An exponent needs a digit: "1e" and "1e+" are refused.
        if (i == first) return false;
    }
    if (i != n) return false;
    // The normalized form reads the same in every locale.
    std::istringstream in("0" + digits + "." + fraction + "0" +
                          (exponent.empty() ? "" : "e" + exponent));
    in.imbue(std::locale::classic());
    long double v = 0;
    in >> v;
    // Well-formed text can still fail here, when the number is too large for a long double.
    if (in.fail()) return false;
    value = negative ? -v : v;
    return true;
}

} // namespace vcl
