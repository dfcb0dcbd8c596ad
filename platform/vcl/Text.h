// The system's texts are Windows-1252 bytes; Qt speaks Unicode. These convert at the boundary.
#pragma once

#include <QString>
#include <string>

namespace vcl {
QString FromAnsi(const std::string& text);
// Characters outside the code page become '?'.
std::string ToAnsi(const QString& text);
} // namespace vcl
