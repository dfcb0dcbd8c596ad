/*
 * Reads and edits a text file of sections and key=value lines. Each call works on the whole file:
 * ReadLines loads it, IsSection and KeyOf classify the lines, and WriteProfileString copies those
 * it does not change into a new text that replaces the old. Nothing is cached between calls, so a
 * read sees the last finished write.
 */
#include "Profile.h"

#include "WinDirs.h"

#include <vcl/Classes.h>
#include <vcl/SysUtils.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace shell {

namespace {
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> ReadLines() {
    std::vector<std::string> lines;
    std::ifstream in(ProfilePath(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsSection(const std::string& line, std::string* name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    if (name) *name = Trim(t.substr(1, t.size() - 2));
    return true;
}

// Lines starting with ; and lines without = are not keys. Only the first = splits, so "a=b=c"
// gives key a and value b=c.
bool KeyOf(const std::string& line, std::string* key, std::string* value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    *key = Trim(t.substr(0, eq));
    if (value) *value = Trim(t.substr(eq + 1));
    return true;
}

} // namespace

std::string ProfilePath() {
    return ConfigHome() + "/win.ini";
}

// The first match wins. The default is for a missing key; a key with nothing after its = returns
// an empty string.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue) {
    std::string current, k, v;
    bool inSection = false;
    for (const std::string& line : ReadLines()) {
        if (IsSection(line, &current)) {
            inSection = vcl::SameText(current, section);
        } else if (inSection && KeyOf(line, &k, &v) && vcl::SameText(k, key)) {
            return v;
        }
    }
    return defaultValue;
}

bool WriteProfileString(const std::string& section, const std::optional<std::string>& key,
                        const std::optional<std::string>& value) {
    std::vector<std::string> lines = ReadLines(), out;
    std::string current, k;
    bool inSection = false, sectionSeen = false, written = false;
    // Adds a line at most once. written is set even when there is no value, so deleting a key just
    // drops its line, and later duplicates of the key in the section are dropped as well.
    auto appendKey = [&] {
        if (key && value && !written) out.push_back(*key + "=" + *value);
        written = true;
    };
    for (const std::string& line : lines) {
        if (IsSection(line, &current)) {
            // If the key was not met, this adds it at the section's end, before the next header.
            if (inSection) appendKey();
            inSection = vcl::SameText(current, section);
            sectionSeen = sectionSeen || inSection;
            if (inSection && !key) continue;
            out.push_back(line);
            continue;
        }
        if (inSection) {
            if (!key) continue;
            if (KeyOf(line, &k, nullptr) && vcl::SameText(k, *key)) {
                appendKey();
                continue;
            }
        }
        out.push_back(line);
    }
    if (inSection) appendKey();
    // A missing section is created only when there is a value to store; a deletion adds no lines.
    if (!sectionSeen && key && value) {
        out.push_back("[" + section + "]");
        out.push_back(*key + "=" + *value);
    }

    std::ostringstream text;
    for (const std::string& line : out)
        text << line << "\n";
    std::string data = text.str();
    try {
        vcl::ForceDirectories(vcl::ExtractFilePath(ProfilePath()));
        vcl::TReplacingFileStream stream(ProfilePath());
        stream.WriteBuffer(data.data(), data.size());
        stream.Commit();
        return true;
    } catch (const vcl::Exception&) {
        return false;
    }
}

} // namespace shell
