#include "ImageList.h"

#include "Utils.h"

#include <vcl/Classes.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/FileNames.h>

#include <cstdio>

std::optional<TImageFileEntry> FindImageFile(const std::string& directory,
                                             const std::string& name) {
    std::optional<std::string> path = win::FindInDirectory(directory, name);
    std::optional<vcl::TFileInfo> info = path ? vcl::FileInfo(*path) : std::nullopt;
    if (!info) return std::nullopt;
    return TImageFileEntry{vcl::ExtractFileName(*path), info->Size, info->Age.Seconds};
}

std::string ReportDateTime(const std::tm& time, const std::string& dateSeparator,
                           const std::string& timeSeparator) {
    auto two = [](int n) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d", n);
        return std::string(text);
    };
    char year[16];
    std::snprintf(year, sizeof year, "%04d", time.tm_year + 1900);
    int hour = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
    return two(time.tm_mon + 1) + dateSeparator + two(time.tm_mday) + dateSeparator + year + " " +
           two(hour) + timeSeparator + two(time.tm_min) + timeSeparator + two(time.tm_sec) +
           (time.tm_hour < 12 ? " AM" : " PM");
}

std::string ReportColumns(const std::string& name, const std::string& date,
                          const std::string& size) {
    // A name is the file system's bytes: its width is that of the characters they show.
    auto right = [](const std::string& text, size_t width) {
        const size_t shown = static_cast<size_t>(vcl::FromPath(text).size());
        return shown >= width ? text : std::string(width - shown, ' ') + text;
    };
    return right(name, 15) + " " + right(date, 25) + " " + right(size, 15);
}

void WriteImageList(const std::string& path, const std::string& imageDir,
                    const std::vector<std::string>& names, std::time_t now) {
    const std::string dateSeparator = vcl::DateSeparator(), timeSeparator = vcl::TimeSeparator();
    auto dated = [&](std::time_t t) {
        std::tm local{};
        ::localtime_r(&t, &local);
        return ReportDateTime(local, dateSeparator, timeSeparator);
    };
    vcl::TReplacingFileStream file(path);
    auto line = [&file](const std::string& text) {
        std::string withEnd = text + "\r\n";
        file.WriteBuffer(withEnd.data(), withEnd.size());
    };
    // Paths and names go in as the file system's bytes.
    line(vcl::UpperCasePath(imageDir) + " Image File Information");
    line("Report Generated At: " + dated(now));
    line("");
    line(ReportColumns("   File Name   ", "            Date         ", "   Size (bytes)"));
    line(ReportColumns("   ---------   ", "            ----         ", "   ------------"));
    int64_t total = 0;
    for (const std::string& name : names) {
        std::optional<TImageFileEntry> entry = FindImageFile(imageDir, name);
        if (!entry) continue;
        total += entry->Size;
        line(ReportColumns(entry->Name, dated(entry->WriteTime), FormatThousands(entry->Size)));
    }
    line("");
    line("Total Files: " + FormatThousands(static_cast<int64_t>(names.size())));
    line("Total Size : " + FormatThousands(total) + " bytes");
    file.Commit();
}
