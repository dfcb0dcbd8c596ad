#include <capture/Config.h>
#include <vcl/StdDialogs.h>
#include <tests/support/Files.h>
#include <tests/support/TempDir.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace testing_support;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}

void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

void PutText(Bytes& b, size_t at, const std::string& s) {
    std::memcpy(&b[at], s.data(), s.size());
}

// The file the table gives for the defaults, built field by field.
Bytes DefaultFile() {
    Bytes b(150, 0);
    Put16(b, 0, 2);
    Put16(b, 2, 2);
    Put32(b, 4, 0xFFFFFFFF);
    PutText(b, 20, "DAXO BINARY CONFIGURATION DATA");
    Put16(b, 58, VK_SNAPSHOT);
    Put32(b, 60, static_cast<uint32_t>(-16));
    Put32(b, 64, 0x800000);
    Put32(b, 68, 0x00FFFF);
    Put32(b, 72, 0x800000);
    Put32(b, 76, static_cast<uint32_t>(-6));
    Put32(b, 80, static_cast<uint32_t>(-9));
    b[84] = 6;
    PutText(b, 85, "System");
    Put16(b, 116, 10);
    Put16(b, 124, 7);
    b[127] = 4;
    PutText(b, 128, "3.50");
    Put32(b, 133, std::bit_cast<uint32_t>(3.0f));
    b[137] = 1;
    b[138] = 1;
    b[142] = 1;
    b[144] = 75;
    b[147] = 100;
    b[149] = 1;
    return b;
}

// Every setting away from its default; the boundary values of the checks are valid ones.
TSettings Custom() {
    TSettings s;
    s.VersionMajor = 7;
    s.VersionMinor = 9;
    s.CaptureCounter = 41;
    s.HideOnStartup = true;
    s.CaptureKey = VK_F6;
    s.MainWindowColor = -25;
    s.StatusLineColor = 0xFFFFFF;
    s.HintColor = -1;
    s.HeadingsColor = 0x123456;
    s.FileListColor = 0;
    s.FileListTextColor = -10;
    s.CaptionFontName = "Arial \xC9troit";
    s.CaptionFontSize = 24;
    s.CaptionFontStyle = vcl::fsBold | vcl::fsStrikeOut;
    s.CaptionFontColor = 0x0000FF;
    s.FitFullView = true;
    s.PageWidthIndex = 13;
    s.CenterOnPage = true;
    s.CustomWidthText = "12.75";
    s.PrintedWidth = 12.75f;
    s.ShowHints = false;
    s.ShowStatusBar = false;
    s.WidthUnits = 1;
    s.CompactBeforeCompression = true;
    s.JPGComment = "abc";
    s.JPGCommentSize = 4;
    s.CompressionQuality = 100;
    s.SaveGrayscale = true;
    s.SaveProgressive = true;
    s.DecompressionQuality = 0;
    s.DisplayGrayscale = true;
    s.ShowSaveReminder = false;
    s.Reserved8 = {1, 2};
    s.Reserved10 = {3, 4, 5, 6};
    s.Reserved16 = {7, 8};
    s.Reserved18 = {9, 10};
    s.Reserved50 = {11, 12, 13, 14, 15, 16, 17, 0xFF};
    return s;
}

class ConfigFile : public ::testing::Test {
  protected:
    void SetUp() override { Settings = TSettings{}; }
    void TearDown() override { Settings = TSettings{}; }

    Bytes Load() const { return ReadFileBytes(path_); }
    void Store(const Bytes& b) const { WriteFileBytes(path_, b); }
    // The file that s makes.
    Bytes Encode(const TSettings& s) const {
        TSettings saved = Settings;
        Settings = s;
        std::string other = dir_ / "encoded.dat";
        WriteConfiguration(other);
        Settings = saved;
        Bytes b = ReadFileBytes(other);
        fs::remove(other);
        return b;
    }

    TempDir dir_;
    std::string path_ = dir_ / "daxocnfg.dat";
};

TEST_F(ConfigFile, DefaultsWriteTheTableByteForByte) {
    WriteConfiguration(path_);
    EXPECT_EQ(Load(), DefaultFile());
}

TEST_F(ConfigFile, MissingFileLeavesSettingsAlone) {
    Settings.CaptureCounter = 12;
    ReadConfiguration(path_);
    EXPECT_EQ(Settings.CaptureCounter, 12);
}

TEST_F(ConfigFile, GlobalPathIsUsedWithoutArgument) {
    ConfigurationFile = path_;
    Settings.CaptureCounter = 5;
    WriteConfiguration();
    Settings = TSettings{};
    ReadConfiguration();
    EXPECT_EQ(Settings.CaptureCounter, 5);
    ConfigurationFile.clear();
}

TEST_F(ConfigFile, EverySettingRoundTrips) {
    Settings = Custom();
    WriteConfiguration(path_);
    Bytes written = Load();
    ASSERT_EQ(written.size(), 153u);
    Settings = TSettings{};
    ReadConfiguration(path_);

    const TSettings c = Custom();
    EXPECT_EQ(Settings.VersionMajor, c.VersionMajor);
    EXPECT_EQ(Settings.VersionMinor, c.VersionMinor);
    EXPECT_EQ(Settings.CaptureCounter, c.CaptureCounter);
    EXPECT_EQ(Settings.HideOnStartup, c.HideOnStartup);
    EXPECT_EQ(Settings.CaptureKey, c.CaptureKey);
    EXPECT_EQ(Settings.MainWindowColor, c.MainWindowColor);
    EXPECT_EQ(Settings.StatusLineColor, c.StatusLineColor);
    EXPECT_EQ(Settings.HintColor, c.HintColor);
    EXPECT_EQ(Settings.HeadingsColor, c.HeadingsColor);
    EXPECT_EQ(Settings.FileListColor, c.FileListColor);
    EXPECT_EQ(Settings.FileListTextColor, c.FileListTextColor);
    EXPECT_EQ(Settings.CaptionFontName, c.CaptionFontName);
    EXPECT_EQ(Settings.CaptionFontSize, c.CaptionFontSize);
    EXPECT_EQ(Settings.CaptionFontStyle, c.CaptionFontStyle);
    EXPECT_EQ(Settings.CaptionFontColor, c.CaptionFontColor);
    EXPECT_EQ(Settings.FitFullView, c.FitFullView);
    EXPECT_EQ(Settings.PageWidthIndex, c.PageWidthIndex);
    EXPECT_EQ(Settings.CenterOnPage, c.CenterOnPage);
    EXPECT_EQ(Settings.CustomWidthText, c.CustomWidthText);
    EXPECT_EQ(Settings.PrintedWidth, c.PrintedWidth);
    EXPECT_EQ(Settings.ShowHints, c.ShowHints);
    EXPECT_EQ(Settings.ShowStatusBar, c.ShowStatusBar);
    EXPECT_EQ(Settings.WidthUnits, c.WidthUnits);
    EXPECT_EQ(Settings.CompactBeforeCompression, c.CompactBeforeCompression);
    EXPECT_EQ(Settings.JPGCommentSize, c.JPGCommentSize);
    EXPECT_EQ(Settings.JPGComment, c.JPGComment);
    EXPECT_EQ(Settings.CompressionQuality, c.CompressionQuality);
    EXPECT_EQ(Settings.SaveGrayscale, c.SaveGrayscale);
    EXPECT_EQ(Settings.SaveProgressive, c.SaveProgressive);
    EXPECT_EQ(Settings.DecompressionQuality, c.DecompressionQuality);
    EXPECT_EQ(Settings.DisplayGrayscale, c.DisplayGrayscale);
    EXPECT_EQ(Settings.ShowSaveReminder, c.ShowSaveReminder);
    EXPECT_EQ(Settings.Reserved8, c.Reserved8);
    EXPECT_EQ(Settings.Reserved10, c.Reserved10);
    EXPECT_EQ(Settings.Reserved16, c.Reserved16);
    EXPECT_EQ(Settings.Reserved18, c.Reserved18);
    EXPECT_EQ(Settings.Reserved50, c.Reserved50);

    WriteConfiguration(path_);
    EXPECT_EQ(Load(), written);
}

TEST_F(ConfigFile, CommentMovesTheFieldsBehindIt) {
    for (size_t n : {0u, 1u, 254u}) {
        SCOPED_TRACE(n);
        Settings = TSettings{};
        Settings.JPGComment = std::string(n, '\xE9');
        Settings.JPGCommentSize = static_cast<uint8_t>(n + 1);
        Settings.CompressionQuality = 33;
        Settings.ShowSaveReminder = false;
        WriteConfiguration(path_);
        Bytes b = Load();
        ASSERT_EQ(b.size(), 150 + n);
        EXPECT_EQ(b[142], n + 1);
        EXPECT_EQ(b[143], n);
        EXPECT_EQ(Bytes(b.begin() + 144, b.begin() + 144 + n), Bytes(n, 0xE9));
        EXPECT_EQ(b[144 + n], 33);
        EXPECT_EQ(b[149 + n], 0);

        Settings = TSettings{};
        ReadConfiguration(path_);
        EXPECT_EQ(Settings.JPGComment, std::string(n, '\xE9'));
        EXPECT_EQ(Settings.JPGCommentSize, n + 1);
        EXPECT_EQ(Settings.CompressionQuality, 33);
        EXPECT_FALSE(Settings.ShowSaveReminder);
    }
}

TEST_F(ConfigFile, LongTextsAreCutToTheirRoom) {
    Settings.JPGComment = std::string(255, 'c');
    Settings.JPGCommentSize = 0; // stale; the file follows the comment
    Settings.CaptionFontName = std::string(40, 'f');
    Settings.CustomWidthText = "123456";
    WriteConfiguration(path_);
    EXPECT_EQ(Load().size(), 149u + 255u);
    Settings = TSettings{};
    ReadConfiguration(path_);
    EXPECT_EQ(Settings.JPGComment, std::string(254, 'c'));
    EXPECT_EQ(Settings.JPGCommentSize, 255);
    EXPECT_EQ(Settings.CaptionFontName, std::string(31, 'f'));
    EXPECT_EQ(Settings.CustomWidthText, "12345");
    EXPECT_EQ(Settings.CompressionQuality, 75);
}

TEST_F(ConfigFile, SixtyByteFileSetsOnlyTheFieldsItHolds) {
    Bytes b = Encode(Custom());
    b.resize(60);
    PutText(b, 20, "SOMETHING ELSE ALTOGETHER HERE");
    Store(b);
    ReadConfiguration(path_);

    const TSettings c = Custom();
    EXPECT_EQ(Settings.VersionMajor, 7);
    EXPECT_EQ(Settings.VersionMinor, 9);
    EXPECT_EQ(Settings.CaptureCounter, 41);
    EXPECT_TRUE(Settings.HideOnStartup);
    EXPECT_EQ(Settings.Reserved8, c.Reserved8);
    EXPECT_EQ(Settings.Reserved10, c.Reserved10);
    EXPECT_EQ(Settings.Reserved16, c.Reserved16);
    EXPECT_EQ(Settings.Reserved18, c.Reserved18);
    EXPECT_EQ(Settings.Reserved50, c.Reserved50);
    EXPECT_EQ(std::string(Settings.HeaderText.begin(), Settings.HeaderText.end()),
              "SOMETHING ELSE ALTOGETHER HERE");
    EXPECT_EQ(Settings.CaptureKey, VK_F6);

    // Everything behind the capture key keeps its default, and the header comes back.
    TSettings expected = TSettings{};
    expected.VersionMajor = 7;
    expected.VersionMinor = 9;
    expected.CaptureCounter = 41;
    expected.HideOnStartup = true;
    expected.CaptureKey = VK_F6;
    expected.Reserved8 = c.Reserved8;
    expected.Reserved10 = c.Reserved10;
    expected.Reserved16 = c.Reserved16;
    expected.Reserved18 = c.Reserved18;
    expected.Reserved50 = c.Reserved50;
    WriteConfiguration(path_);
    EXPECT_EQ(Load(), Encode(expected));
    EXPECT_EQ(std::string(Settings.HeaderText.begin(), Settings.HeaderText.end()),
              "DAXO BINARY CONFIGURATION DATA");
}

TEST_F(ConfigFile, FieldCutByTheEndTakesTheBytesPresentLow) {
    Bytes b = DefaultFile();
    b.resize(135); // two of PrintedWidth's four bytes
    b[133] = 0x01;
    b[134] = 0x00;
    Store(b);
    ReadConfiguration(path_);
    EXPECT_EQ(std::bit_cast<uint32_t>(Settings.PrintedWidth), 0x40400001u);
    EXPECT_TRUE(Settings.ShowHints);
}

TEST_F(ConfigFile, ACommentCutByTheEndKeepsOnlyTheCharactersRead) {
    Bytes b = DefaultFile();
    b.resize(143);
    b[142] = 11; // count: the length byte and ten characters
    for (uint8_t c : {uint8_t(10), uint8_t('a'), uint8_t('b'), uint8_t('c')})
        b.push_back(c);
    Store(b);
    ReadConfiguration(path_);
    EXPECT_EQ(Settings.JPGComment, "abc");
    EXPECT_EQ(Settings.JPGCommentSize, 4);
    EXPECT_EQ(Settings.CompressionQuality, 75);
}

TEST_F(ConfigFile, OnlyARegularFileIsRead) {
    // A FIFO with no writer would hold an opening read for ever.
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    Settings.CaptureCounter = 12;
    ReadConfiguration(path_);
    EXPECT_EQ(Settings.CaptureCounter, 12);
    fs::remove(path_);
    fs::create_directory(path_);
    ReadConfiguration(path_);
    EXPECT_EQ(Settings.CaptureCounter, 12);
}

TEST_F(ConfigFile, CountZeroReadsNoComment) {
    Bytes b = DefaultFile();
    b.erase(b.begin() + 143); // the comment's one byte
    b[142] = 0;
    b[143] = 50; // CompressionQuality now right behind the count
    Store(b);
    ReadConfiguration(path_);
    EXPECT_EQ(Settings.JPGComment, "");
    EXPECT_EQ(Settings.JPGCommentSize, 1);
    EXPECT_EQ(Settings.CompressionQuality, 50);
    EXPECT_TRUE(Settings.ShowSaveReminder);
}

TEST_F(ConfigFile, DamagedFieldFallsBackAloneToItsDefault) {
    const TSettings defaults;
    const size_t n = Custom().JPGCommentSize; // the fields behind the comment start at 143 + n
    struct Case {
        const char* name;
        size_t offset;
        Bytes bytes;
        std::function<void(TSettings&)> reset;
    };
    const auto le32 = [](int32_t v) {
        Bytes b(4);
        Put32(b, 0, static_cast<uint32_t>(v));
        return b;
    };
    const auto real = [&](float v) { return le32(std::bit_cast<int32_t>(v)); };
    const Case cases[] = {
        {"counter below -1", 4, le32(-2),
         [&](TSettings& s) { s.CaptureCounter = defaults.CaptureCounter; }},
        {"hide flag 2",
         14,
         {2, 0},
         [&](TSettings& s) { s.HideOnStartup = defaults.HideOnStartup; }},
        {"hide flag high byte",
         14,
         {1, 1},
         [&](TSettings& s) { s.HideOnStartup = defaults.HideOnStartup; }},
        {"colour beyond RGB", 60, le32(0x1000000),
         [&](TSettings& s) { s.MainWindowColor = defaults.MainWindowColor; }},
        {"system colour -26", 64, le32(-26),
         [&](TSettings& s) { s.StatusLineColor = defaults.StatusLineColor; }},
        {"colour minimum", 80, le32(INT32_MIN),
         [&](TSettings& s) { s.FileListTextColor = defaults.FileListTextColor; }},
        {"font name length 32",
         84,
         {32},
         [&](TSettings& s) { s.CaptionFontName = defaults.CaptionFontName; }},
        {"font name length 255",
         84,
         {255},
         [&](TSettings& s) { s.CaptionFontName = defaults.CaptionFontName; }},
        {"font style bit 4",
         118,
         {0x11},
         [&](TSettings& s) { s.CaptionFontStyle = defaults.CaptionFontStyle; }},
        {"font colour", 119, le32(-100),
         [&](TSettings& s) { s.CaptionFontColor = defaults.CaptionFontColor; }},
        {"fit flag 2", 123, {2}, [&](TSettings& s) { s.FitFullView = defaults.FitFullView; }},
        {"page width index 14",
         124,
         {14, 0},
         [&](TSettings& s) { s.PageWidthIndex = defaults.PageWidthIndex; }},
        {"page width index -1",
         124,
         {0xFF, 0xFF},
         [&](TSettings& s) { s.PageWidthIndex = defaults.PageWidthIndex; }},
        {"centre flag 255",
         126,
         {255},
         [&](TSettings& s) { s.CenterOnPage = defaults.CenterOnPage; }},
        {"custom width length 6",
         127,
         {6},
         [&](TSettings& s) { s.CustomWidthText = defaults.CustomWidthText; }},
        {"width NaN", 133, real(std::numeric_limits<float>::quiet_NaN()),
         [&](TSettings& s) { s.PrintedWidth = defaults.PrintedWidth; }},
        {"width infinite", 133, real(std::numeric_limits<float>::infinity()),
         [&](TSettings& s) { s.PrintedWidth = defaults.PrintedWidth; }},
        {"width negative", 133, real(-2.5f),
         [&](TSettings& s) { s.PrintedWidth = defaults.PrintedWidth; }},
        {"hints flag 2", 137, {2}, [&](TSettings& s) { s.ShowHints = defaults.ShowHints; }},
        {"status flag 2",
         138,
         {2},
         [&](TSettings& s) { s.ShowStatusBar = defaults.ShowStatusBar; }},
        {"units 2", 139, {2, 0}, [&](TSettings& s) { s.WidthUnits = defaults.WidthUnits; }},
        {"compact flag 2",
         141,
         {2},
         [&](TSettings& s) { s.CompactBeforeCompression = defaults.CompactBeforeCompression; }},
        {"comment longer than its count",
         143,
         {4},
         [&](TSettings& s) {
             s.JPGComment = "";
             s.JPGCommentSize = 1;
         }},
        {"compression quality 101",
         143 + n,
         {101},
         [&](TSettings& s) { s.CompressionQuality = defaults.CompressionQuality; }},
        {"grayscale flag 2",
         144 + n,
         {2},
         [&](TSettings& s) { s.SaveGrayscale = defaults.SaveGrayscale; }},
        {"progressive flag 2",
         145 + n,
         {2},
         [&](TSettings& s) { s.SaveProgressive = defaults.SaveProgressive; }},
        {"decompression quality 200",
         146 + n,
         {200},
         [&](TSettings& s) { s.DecompressionQuality = defaults.DecompressionQuality; }},
        {"display gray flag 2",
         147 + n,
         {2},
         [&](TSettings& s) { s.DisplayGrayscale = defaults.DisplayGrayscale; }},
        {"reminder flag 7",
         148 + n,
         {7},
         [&](TSettings& s) { s.ShowSaveReminder = defaults.ShowSaveReminder; }},
    };
    const Bytes good = Encode(Custom());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = good;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + c.offset);
        Store(damaged);
        Settings = TSettings{};
        ReadConfiguration(path_);
        TSettings expected = Custom();
        c.reset(expected);
        WriteConfiguration(path_);
        EXPECT_EQ(Load(), Encode(expected));
    }
}

TEST_F(ConfigFile, GarbageNeverOverrunsAnything) {
    // A file of 0xFF bytes: every length and count at its largest, the comment's length one
    // beyond what its count leaves room for.
    Store(Bytes(600, 0xFF));
    ReadConfiguration(path_);
    EXPECT_EQ(Settings.CaptureCounter, -1);
    EXPECT_EQ(Settings.CaptureKey, 0xFFFF);
    EXPECT_EQ(Settings.CaptionFontName, "System");
    EXPECT_EQ(Settings.JPGComment, "");
    EXPECT_EQ(Settings.JPGCommentSize, 1);
    EXPECT_EQ(Settings.CompressionQuality, 75);
    EXPECT_TRUE(Settings.ShowSaveReminder);
}

TEST_F(ConfigFile, FailedWriteKeepsThePreviousFile) {
    Settings.CaptureCounter = 5;
    WriteConfiguration(path_);
    const Bytes before = Load();

    // Files may not grow beyond 100 bytes: the new file fails halfway.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Settings.CaptureCounter = 9;
    WriteConfiguration(path_);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Load(), before);
    EXPECT_EQ(dir_.Entries().size(), 1u) << "the temporary file is left behind";
}

TEST_F(ConfigFile, WriteIntoMissingDirectoryIsSilent) {
    const std::string nowhere = dir_ / "gone/daxocnfg.dat";
    EXPECT_NO_THROW(WriteConfiguration(nowhere));
    EXPECT_FALSE(fs::exists(nowhere));
}

} // namespace
