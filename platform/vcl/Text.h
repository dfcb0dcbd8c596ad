// The system's texts are Windows-1252 bytes; Qt speaks Unicode. These convert at the boundary.
#pragma once

#include <QString>
#include <string>

namespace vcl {
QString FromAnsi(const std::string& text);
// Characters outside the code page become '?'.
std::string ToAnsi(const QString& text);

// Paths are not text values: they are the file system's bytes, and on the screen they are what
// the locale's codec makes of them.
QString FromPath(const std::string& path);
std::string ToPath(const QString& text);
// The path upper-cased for display, on its Unicode form, as the file system's bytes again.
std::string UpperCasePath(const std::string& path);
// A path inside an exception's message (a text value): characters outside the code page become
// '?'. Dialogs take paths whole (TDialogText::Path).
std::string PathToAnsi(const std::string& path);
} // namespace vcl
