// The image list report IMGLIST.TXT and the directory entries of stored files it lists.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct TImageFileEntry {
    std::string Name; // as the directory holds it
    int64_t Size = 0;
    std::time_t WriteTime = 0;
};

// The entry of a stored file, found as the store finds names (case aside); nothing when it is
// gone.
std::optional<TImageFileEntry> FindImageFile(const std::string& directory, const std::string& name);

// "mm/dd/yyyy hh:mm:ss AM/PM" on the 12-hour clock, "/" and ":" replaced by the separators.
std::string ReportDateTime(const std::tm& time, const std::string& dateSeparator,
                           const std::string& timeSeparator);
// The three texts right-aligned in 15, 25 and 15 characters (as the locale's codec shows the
// name's bytes) with a blank between; longer texts are not cut.
std::string ReportColumns(const std::string& name, const std::string& date,
                          const std::string& size);

// Writes the report on the names of imageDir, in the order given, dated now. The file appears
// under its name only when complete; a failure raises the stream's error and leaves an earlier
// report as it was.
void WriteImageList(const std::string& path, const std::string& imageDir,
                    const std::vector<std::string>& names, std::time_t now);
