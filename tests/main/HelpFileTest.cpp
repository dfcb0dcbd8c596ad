// The help file holds a topic for every keyword the program's windows ask the help viewer for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <shell/HelpViewer.h>

#include <filesystem>
#include <regex>
#include <set>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::IsSupersetOf;

TEST(HelpFile, EveryKeywordTheProgramAsksForIsATopic) {
    // The keywords as the program's code passes them to the help viewer.
    static const std::regex call(R"re(HelpCommand\(\s*HELP_(?:PARTIAL)?KEY\s*,\s*"([^"]+)")re");
    std::set<std::string> asked;
    for (const auto& entry : fs::directory_iterator(ZELVANE_SOURCE_DIR "/capture")) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string code = testing_support::ReadFileText(entry.path().string());
        for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it)
            asked.insert((*it)[1].str());
    }
    ASSERT_THAT(asked,
                IsSupersetOf({"Image Viewer", "JPEG Settings", "Page Setup", "Image Cropping"}));

    const std::vector<std::string> topics =
        shell::HelpKeywords(testing_support::ReadFileText(ZELVANE_SOURCE_DIR "/capture/daxo.hlp"));
    ASSERT_FALSE(topics.empty());
    for (const std::string& keyword : asked)
        EXPECT_THAT(topics, Contains(keyword));
    EXPECT_THAT(topics, Contains("Printing"));
}
