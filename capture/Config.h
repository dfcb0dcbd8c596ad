// The user's settings and the configuration file "daxocnfg.dat" that keeps them between runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <vcl/Colors.h>
#include <win/Windows.h>

constexpr uint16_t DefaultCaptureKey = VK_SNAPSHOT;
constexpr int16_t CustomPageWidthIndex = 13;
constexpr int16_t WidthUnitsInches = 0;
constexpr int16_t WidthUnitsCentimetres = 1;

// Room of the file's strings (their length byte not counted).
constexpr size_t CaptionFontNameRoom = 31;
constexpr size_t CustomWidthTextRoom = 5;
// The count byte holds the comment's length plus one, so 254 characters is all the file takes.
constexpr size_t StoredJPGCommentRoom = 254;

constexpr char ConfigurationHeaderText[] = "DAXO BINARY CONFIGURATION DATA";
constexpr size_t ConfigurationHeaderSize = sizeof(ConfigurationHeaderText) - 1;

struct TSettings {
    uint16_t VersionMajor = 2;
    uint16_t VersionMinor = 2;
    int32_t CaptureCounter = -1;
    bool HideOnStartup = false;
    uint16_t CaptureKey = DefaultCaptureKey;
    vcl::TColor MainWindowColor = vcl::clBtnFace;
    vcl::TColor StatusLineColor = vcl::clNavy;
    vcl::TColor HintColor = vcl::clYellow;
    vcl::TColor HeadingsColor = vcl::clNavy;
    vcl::TColor FileListColor = vcl::clWindow;
    vcl::TColor FileListTextColor = vcl::clWindowText;
    std::string CaptionFontName = "System"; // Windows-1252
    int16_t CaptionFontSize = 10;
    uint8_t CaptionFontStyle = 0; // bit 0 bold, 1 italic, 2 underline, 3 strikeout
    vcl::TColor CaptionFontColor = vcl::clBlack;
    bool FitFullView = false;
    int16_t PageWidthIndex = 7;
    bool CenterOnPage = false;
    std::string CustomWidthText = "3.50";
    float PrintedWidth = 3.0f; // inches
    bool ShowHints = true;
    bool ShowStatusBar = true;
    int16_t WidthUnits = WidthUnitsInches;
    bool CompactBeforeCompression = false;
    uint8_t JPGCommentSize = 1; // length of JPGComment plus one
    std::string JPGComment;     // Windows-1252, up to 255 characters
    uint8_t CompressionQuality = 75;
    bool SaveGrayscale = false;
    bool SaveProgressive = false;
    uint8_t DecompressionQuality = 100;
    bool DisplayGrayscale = false;
    bool ShowSaveReminder = true;

    // Not settings: the file's header and its reserved fields (named by their offset), kept
    // as read and written back unchanged.
    std::array<char, ConfigurationHeaderSize> HeaderText = MakeHeader();
    std::array<uint8_t, 2> Reserved8{};
    std::array<uint8_t, 4> Reserved10{};
    std::array<uint8_t, 2> Reserved16{};
    std::array<uint8_t, 2> Reserved18{};
    std::array<uint8_t, 8> Reserved50{};

    static constexpr std::array<char, ConfigurationHeaderSize> MakeHeader() {
        std::array<char, ConfigurationHeaderSize> header{};
        for (size_t i = 0; i < ConfigurationHeaderSize; ++i)
            header[i] = ConfigurationHeaderText[i];
        return header;
    }
};

// Every setting as it stands before the file is read: the one place of the defaults, which the
// resets put back.
inline const TSettings DefaultSettings{};

extern TSettings Settings;
// ProgramDir + "daxocnfg.dat", set by the start before the file is read.
extern std::string ConfigurationFile;

// Reads the file into Settings. A file that cannot be opened leaves Settings alone. Otherwise
// every field starts from its default and takes the file's value where that is valid:
//   Booleans 0 or 1 (HideOnStartup a 16-bit 0 or 1); colours 0..0xFFFFFF or a system colour
//   -1..-25; CaptureCounter -1 or more; CaptionFontStyle bits 0..3 only; PageWidthIndex 0..13;
//   WidthUnits 0 or 1; PrintedWidth finite and above 0; both qualities 0..100; a string's
//   length byte at most its room (for the comment, at most the count byte less one).
// The header, the reserved fields, the version words, CaptureKey and CaptionFontSize are taken
// as they are. A field behind the end of a short file keeps its default; a field cut by the end
// takes the bytes present into its low-order bytes. The count byte places the fields behind the
// comment even when the comment itself is not valid. JPGCommentSize is always the comment's
// length plus one after a read.
void ReadConfiguration(const std::string& path);
void ReadConfiguration(); // from ConfigurationFile

// Writes Settings as a new file that replaces the old one only once it is complete; a failure
// keeps the previous file and is not reported. The header is written as the standard text, the
// count byte from the comment's actual length; strings longer than their room are cut to it.
void WriteConfiguration(const std::string& path);
void WriteConfiguration(); // to ConfigurationFile
