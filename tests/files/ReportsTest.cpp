// The reports: the space the stored files take, the display's colour depth and IMGLIST.TXT.
#include "StoreFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <capture/ImageList.h>
#include <win/DeviceCaps.h>

#include <sstream>
#include <sys/stat.h>
#include <utime.h>

using namespace vcl;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {
using Reports = StoreFixture;

std::vector<std::string> CrLfLines(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line ends with CR LF";
    return lines;
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void SetWriteTime(const std::string& path, std::time_t when) {
    utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}
} // namespace

TEST(ReportFormat, DatesAreOnTheTwelveHourClock) {
    struct Case {
        int hour, minute, second;
        const char* sep;
        const char* text;
    } cases[] = {
        {14, 59, 12, "/:", "03/07/1999 02:59:12 PM"}, {0, 5, 0, "/:", "03/07/1999 12:05:00 AM"},
        {12, 0, 0, "/:", "03/07/1999 12:00:00 PM"},   {11, 59, 59, "/:", "03/07/1999 11:59:59 AM"},
        {9, 8, 7, ".-", "03.07.1999 09-08-07 AM"},
    };
    for (const Case& c : cases) {
        std::tm t{};
        t.tm_year = 99;
        t.tm_mon = 2;
        t.tm_mday = 7;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(ReportDateTime(t, std::string(1, c.sep[0]), std::string(1, c.sep[1])), c.text);
    }
    EXPECT_EQ(ReportColumns("a-very-long-file-name.bmp", "d", "1"),
              "a-very-long-file-name.bmp" + std::string(25, ' ') + "d" + std::string(15, ' ') + "1")
        << "a longer text is not cut";
}

TEST_F(Reports, TheImageListReportOfASmallStore) {
    StoreBytes("00000000.bmp", std::vector<uint8_t>(921654));
    StoreBytes("Sunset.JPG", std::vector<uint8_t>(1234));
    StoreBytes("notes.txt", {1}); // not an image: not listed
    SetWriteTime(Stored("00000000.bmp"), LocalTime(1999, 3, 7, 14, 59, 12));
    SetWriteTime(Stored("Sunset.JPG"), LocalTime(2001, 12, 31, 0, 5, 0));
    TScriptedDialogs dialogs;
    form_->ListAllImageFilesItemClick(form_);

    std::vector<std::string> lines = CrLfLines(ReadFileBytes(ProgramDir + "IMGLIST.TXT"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], UpperCase(ImageDir) + " Image File Information");
    EXPECT_EQ(lines[1].rfind("Report Generated At: ", 0), 0u);
    EXPECT_EQ(lines[1].size(), std::string("Report Generated At: 03/07/1999 02:59:12 PM").size());
    const std::vector<std::string> rest(lines.begin() + 2, lines.end());
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "",
                        "   File Name                Date             Size (bytes)",
                        "   ---------                ----             ------------",
                        "   00000000.bmp    03/07/1999 02:59:12 PM         921,654",
                        "     Sunset.JPG    12/31/2001 12:05:00 AM           1,234",
                        "",
                        "Total Files: 2",
                        "Total Size : 922,888 bytes",
                    }));
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text,
              "Image file info has been written to: " + ProgramDir + "IMGLIST.TXT");
    EXPECT_EQ(dialogs.History()[0].type, mtCustom);

    // The remote command writes the same report and says nothing; a file gone since the list
    // was read gives no line.
    Refresh();
    fs::remove(Stored("Sunset.JPG"));
    TScriptedDialogs quiet;
    form_->WMRemoteCommand(rcListImages);
    EXPECT_TRUE(quiet.History().empty());
    lines = CrLfLines(ReadFileBytes(ProgramDir + "IMGLIST.TXT"));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7], "Total Files: 1");
    EXPECT_EQ(lines[8], "Total Size : 921,654 bytes");
}

TEST_F(Reports, AnEmptyStoreWritesNoReport) {
    WriteFileBytes(ProgramDir + "IMGLIST.TXT", {'o', 'l', 'd'});
    TScriptedDialogs dialogs;
    form_->ListAllImageFilesItemClick(form_);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(ReadFileBytes(ProgramDir + "IMGLIST.TXT"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(Reports, AReportThatCannotBeWrittenReachesTheExceptionHandler) {
    StoreBitmap("00000000.bmp");
    fs::create_directory(ProgramDir + "IMGLIST.TXT");
    Application->OnException = [this](TObject* s, const Exception& e) {
        form_->AppException(s, e);
    };
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    Application->Dispatch([this] { form_->ListAllImageFilesItemClick(form_); });
    ASSERT_EQ(dialogs.History().size(), 1u) << "no closing message";
    EXPECT_EQ(dialogs.History()[0].type, mtWarning);
    EXPECT_TRUE(fs::is_directory(ProgramDir + "IMGLIST.TXT"));
    for (const auto& e : fs::directory_iterator(dir_.Path()))
        EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
}

TEST_F(Reports, SizeInformationCountsTheListedFiles) {
    TScriptedDialogs dialogs;
    form_->ImageFileSizeInformationItemClick(form_);
    StoreBytes("00000000.bmp", std::vector<uint8_t>(921654));
    StoreBytes("a.jpg", std::vector<uint8_t>(100));
    form_->ImageFileSizeInformationItemClick(form_);
    EXPECT_EQ(
        Questions(dialogs),
        (std::vector<std::string>{"BMP/JPG File Count = 0\n\nDisk Space Used = 0 bytes",
                                  "BMP/JPG File Count = 2\n\nDisk Space Used = 921,754 bytes"}));
    EXPECT_EQ(dialogs.History()[1].type, mtInformation);
    EXPECT_EQ(dialogs.History()[1].buttons, static_cast<TMsgDlgButtons>(mbOK));
}

TEST_F(Reports, ColourDepthIsTwoToThePlanesTimesTheBits) {
    struct Case {
        int planes, bits;
        const char* colours;
    } cases[] = {{1, 4, "16"},          {1, 8, "256"}, {1, 15, "32,768"},       {1, 16, "65,536"},
                 {1, 24, "16,777,216"}, {4, 1, "16"},  {1, 32, "4,294,967,296"}};
    for (const Case& c : cases) {
        win::DisplayCaps caps;
        caps.planes = c.planes;
        caps.bitsPixel = c.bits;
        win::SetDisplayCapsOverride(&caps);
        TScriptedDialogs dialogs;
        form_->SystemColorDepthItemClick(form_);
        win::SetDisplayCapsOverride(nullptr);
        ASSERT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].text,
                  std::string("Current system color-depth setting = ") + c.colours +
                      " colors.\n\nImages captured will be saved at this resolution.");
        EXPECT_EQ(dialogs.History()[0].type, mtInformation);
    }
}
