// The system's texts are Windows-1252 bytes; Qt speaks Unicode. These convert at the boundary.
#pragma once

#include <QString>
#include <string>

namespace vcl {
QString FromAnsi(const std::string& text);
// Characters outside the code page become '?'.
std::string ToAnsi(const QString& text);

// Paths are not text values: they are the file system's bytes and cross the boundary as such.
QString FromPath(const std::string& path);
std::string ToPath(const QString& text);
// A path shown inside a text value (a message): characters outside the code page become '?'.
std::string PathToAnsi(const std::string& path);
} // namespace vcl
