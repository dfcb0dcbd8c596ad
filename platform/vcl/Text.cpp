/*
 * Converts between the program's Windows-1252 text, Qt's Unicode strings and file system paths.
 * Text goes through the table high, while paths go through QFile's codec, so the two kinds of
 * bytes must not be mixed.
 */
#include "Text.h"

#include <QFile>

namespace vcl {

namespace {
// 0x80-0x9F of Windows-1252; 0 where the code page leaves a byte undefined.
const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString FromAnsi(const std::string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (unsigned char c : text) {
        // Only these 32 bytes differ from Unicode: 0x80 becomes U+20AC, the euro sign. An
        // undefined byte such as 0x81 keeps its number.
        if (c >= 0x80 && c < 0xA0)
            out.append(QChar(high[c - 0x80] ? high[c - 0x80] : c));
        else
            out.append(QChar(c));
    }
    return out;
}

std::string ToAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char found = '?';
        for (int i = 0; i < 32; ++i)
            if (high[i] && high[i] == u) found = static_cast<char>(0x80 + i);
        out += found;
    }
    return out;
}

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToPath(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

std::string PathToAnsi(const std::string& path) {
    return ToAnsi(FromPath(path));
}

std::string UpperCasePath(const std::string& path) {
    // Upper-casing in Unicode can lengthen the text, as "ß" becomes "SS", so the result need not
    // match the path's length.
    return ToPath(FromPath(path).toUpper());
}

} // namespace vcl
