// Small text, number and geometry routines shared by the windows. Texts are Windows-1252 bytes;
// every text returned is cut to 255 characters. A blank is the character 32 only.
#pragma once

#include <cstdint>
#include <string>

std::string TrimSpaces(const std::string& text);
std::string TrimLeftSpaces(const std::string& text);
std::string TrimRightSpaces(const std::string& text);
std::string RemoveSpaces(const std::string& text);

// Bit number Bit (taken modulo 32, 0 the least significant) of Value.
bool BitIsSet(int32_t Value, uint8_t Bit);

// Converts leading blanks, an optional sign, then decimal digits within the signed 32-bit range
// or "$" and one to eight hexadecimal digits (a 32-bit pattern, negated after "-"). Nothing may
// follow. On failure value is left alone.
bool ParseInteger(const std::string& text, int32_t& value);
bool IsInteger(const std::string& text);

// The name after the path's last "/" less its last four characters (a dot and a three-letter
// extension, not looked at); "" for a name of four characters or fewer.
std::string NameWithoutExt(const std::string& path);

// The number in decimal, its digits grouped in threes by separator.
std::string FormatThousands(int32_t value, const std::string& separator);
// With the thousands separator of the user's locale, "," where it gives none.
std::string FormatThousands(int32_t value);
// Byte totals of a store can pass 2 GiB.
std::string FormatThousands(int64_t value, const std::string& separator);
std::string FormatThousands(int64_t value);

// Scales W x H down proportionally into MaxW x MaxH (never up) with a single-precision ratio and
// truncated products, so a side can come out one pixel short of the box. A zero side stays 0.
// Sizes are 32 bits: pictures may be wider or taller than 32767 pixels.
void FitInBox(int32_t W, int32_t H, int32_t MaxW, int32_t MaxH, int32_t& NewW, int32_t& NewH);

// The text with the letters a to z upper-cased and every other byte kept.
std::string UpperCaseAZ(const std::string& text);
