/*
 * Stateless helpers for text, numbers and picture sizes. Trimming, space removal, name stripping
 * and number formatting pass their results through Cut, which limits them to 255 bytes. Only the
 * space character counts as blank, so tabs and line ends stay. IsInteger rests on ParseInteger,
 * and all forms of FormatThousands end in the 64-bit one with an explicit separator.
 */
#include "Utils.h"

#include <vcl/SysUtils.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr size_t TextRoom = 255;
constexpr char Blank = ' ';

std::string Cut(std::string text) {
    if (text.size() > TextRoom) text.resize(TextRoom);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Drops the fraction and clamps before the cast, because converting an out-of-range double to an
// integer is undefined in C++.
int32_t ToSize(double v) {
    double t = std::trunc(v);
    if (t < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

} // namespace

std::string TrimLeftSpaces(const std::string& text) {
    size_t first = text.find_first_not_of(Blank);
    return first == std::string::npos ? std::string() : Cut(text.substr(first));
}

std::string TrimRightSpaces(const std::string& text) {
    size_t last = text.find_last_not_of(Blank);
    return last == std::string::npos ? std::string() : Cut(text.substr(0, last + 1));
}

std::string TrimSpaces(const std::string& text) {
    return TrimRightSpaces(TrimLeftSpaces(text));
}

std::string RemoveSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != Blank) out.push_back(c);
    return Cut(std::move(out));
}

// The bit number wraps at 32, so 33 tests bit 1. The unsigned copy keeps the sign out of the
// shift.
bool BitIsSet(int32_t Value, uint8_t Bit) {
    return (static_cast<uint32_t>(Value) >> (Bit % 32)) & 1u;
}

// Accepts leading spaces, one sign, then decimal digits or "$" with one to eight hex digits;
// anything after them, even a space, fails. On failure value is left untouched. "$FFFFFFFF" gives
// -1.
bool ParseInteger(const std::string& text, int32_t& value) {
    size_t i = text.find_first_not_of(Blank);
    if (i == std::string::npos) return false;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (i == text.size()) return false;

    if (text[i] == '$') {
        size_t digits = text.size() - ++i;
        if (digits < 1 || digits > 8) return false;
        uint32_t pattern = 0;
        for (; i < text.size(); ++i) {
            int d = HexDigit(text[i]);
            if (d < 0) return false;
            pattern = pattern << 4 | static_cast<uint32_t>(d);
        }
        // Two's complement: the pattern's negation wraps like the 32-bit value it is.
        value = static_cast<int32_t>(negative ? 0u - pattern : pattern);
        return true;
    }

    // The negative side reaches one further, so "-2147483648" passes while "2147483648" fails.
    // Checking after each digit also keeps the 64-bit sum from overflowing.
    const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                   : int64_t{std::numeric_limits<int32_t>::max()};
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return false;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool IsInteger(const std::string& text) {
    int32_t value;
    return ParseInteger(text, value);
}

// Takes the last four characters as the extension without looking for a dot: "/a/shot.bmp" gives
// "shot", and a name of four characters or fewer gives an empty text.
std::string NameWithoutExt(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() <= 4 ? std::string() : Cut(name.substr(0, name.size() - 4));
}

std::string FormatThousands(int32_t value, const std::string& separator) {
    // The widening selects the 64-bit overload; with a plain int32_t this function would call
    // itself without end.
    return FormatThousands(int64_t{value}, separator);
}

std::string FormatThousands(int64_t value, const std::string& separator) {
    // Negating in unsigned arithmetic also works for the lowest int64_t, which has no positive
    // counterpart.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out.push_back(digits[i]);
    }
    return Cut(std::move(out));
}

std::string FormatThousands(int32_t value) {
    return FormatThousands(value, vcl::ThousandSeparator());
}

std::string FormatThousands(int64_t value) {
    return FormatThousands(value, vcl::ThousandSeparator());
}

// Shrinks but does not enlarge, and uses the smaller ratio for both sides to keep the proportions.
// 1600 by 1200 in a box of 800 by 800 has ratios 0.5 and 0.67, so it becomes 800 by 600.
void FitInBox(int32_t W, int32_t H, int32_t MaxW, int32_t MaxH, int32_t& NewW, int32_t& NewH) {
    NewW = W;
    NewH = H;
    if (W <= MaxW && H <= MaxH) return;
    // A zero side has no ratio of its own and stays 0 whatever the other side's ratio is.
    const float infinity = std::numeric_limits<float>::infinity();
    float ratioW = W != 0 ? static_cast<float>(MaxW) / static_cast<float>(W) : infinity;
    float ratioH = H != 0 ? static_cast<float>(MaxH) / static_cast<float>(H) : infinity;
    float ratio = ratioH < ratioW ? ratioH : ratioW;
    NewW = W != 0 ? ToSize(static_cast<double>(W) * ratio) : 0;
    NewH = H != 0 ? ToSize(static_cast<double>(H) * ratio) : 0;
}

// Changes only the letters a to z; other bytes, such as those of accented letters, stay as they
// are, whatever the locale.
std::string UpperCaseAZ(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}
