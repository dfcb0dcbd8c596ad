#include "Config.h"

#include <vcl/Classes.h>
#include <vcl/SysUtils.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

TSettings Settings;
std::string ConfigurationFile;

namespace {

using Bytes = std::vector<uint8_t>;

// The file is the part up to and including the comment's count byte, the comment's string
// image (count bytes of it), and six single bytes behind it.
constexpr size_t CountOffset = 142;
constexpr size_t FixedSize = CountOffset + 1;
constexpr size_t CommentImageSize = 256; // length byte and 255 characters
constexpr size_t TailSize = 6;
constexpr size_t LargestFile = FixedSize + 255 + TailSize;

constexpr int LowestSystemColor = -25;
constexpr int LargestRGB = 0xFFFFFF;
constexpr int16_t LargestPageWidthIndex = CustomPageWidthIndex;
constexpr uint8_t AllFontStyles = 0x0F;
constexpr uint8_t LargestQuality = 100;

// A check of a value read; the writer takes every value.
constexpr auto Any = [](auto) { return true; };

class Writer {
  public:
    void U8(uint8_t v, auto&&...) { bytes_.push_back(v); }
    void U16(uint16_t v, auto&&...) {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void I16(int16_t v, auto&&...) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v, auto&&...) { U32(static_cast<uint32_t>(v)); }
    void Bool8(bool v) { U8(v ? 1 : 0); }
    void Bool16(bool v) { U16(v ? 1 : 0); }
    void Real(float v, auto&&...) { U32(std::bit_cast<uint32_t>(v)); }
    template <class T, size_t N> void Raw(const std::array<T, N>& a) {
        for (T b : a)
            U8(static_cast<uint8_t>(b));
    }
    // Length byte and room characters; the bytes past the text are zero.
    void String(const std::string& s, size_t room) {
        size_t n = std::min(s.size(), room);
        U8(static_cast<uint8_t>(n));
        bytes_.insert(bytes_.end(), s.data(), s.data() + n);
        bytes_.insert(bytes_.end(), room - n, 0);
    }
    Bytes& Data() { return bytes_; }

  private:
    Bytes bytes_;
};

// Takes each field from the bytes; a value that its check refuses leaves the field as it was.
class Reader {
  public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}
    template <class T, class Check = decltype(Any)> void U8(T& field, Check valid = Any) {
        Take(field, Next(), valid);
    }
    template <class T, class Check = decltype(Any)> void U16(T& field, Check valid = Any) {
        Take(field, NextU16(), valid);
    }
    template <class Check = decltype(Any)> void I16(int16_t& field, Check valid = Any) {
        Take(field, static_cast<int16_t>(NextU16()), valid);
    }
    template <class Check = decltype(Any)> void I32(int32_t& field, Check valid = Any) {
        Take(field, static_cast<int32_t>(NextU32()), valid);
    }
    void Bool8(bool& field) {
        U8(field, [](uint8_t v) { return v <= 1; });
    }
    void Bool16(bool& field) {
        U16(field, [](uint16_t v) { return v <= 1; });
    }
    template <class Check> void Real(float& field, Check valid) {
        Take(field, std::bit_cast<float>(NextU32()), valid);
    }
    template <class T, size_t N> void Raw(std::array<T, N>& a) {
        for (T& b : a)
            b = static_cast<T>(Next());
    }
    // Always consumes the whole field; the text is taken only when its length fits the room.
    void String(std::string& s, size_t room) {
        size_t n = Next();
        std::string text;
        for (size_t i = 0; i < room; ++i) {
            char c = static_cast<char>(Next());
            if (i < n) text.push_back(c);
        }
        if (n <= room) s = std::move(text);
    }

  private:
    uint8_t Next() { return bytes_.at(pos_++); }
    uint16_t NextU16() {
        uint16_t lo = Next();
        return static_cast<uint16_t>(lo | Next() << 8);
    }
    uint32_t NextU32() {
        uint32_t lo = NextU16();
        return lo | static_cast<uint32_t>(NextU16()) << 16;
    }
    template <class T, class V, class Check> static void Take(T& field, V value, Check valid) {
        if (valid(value)) field = static_cast<T>(value);
    }
    const Bytes& bytes_;
    size_t pos_ = 0;
};

bool IsColor(int32_t v) {
    return (v >= 0 && v <= LargestRGB) || (v >= LowestSystemColor && v < 0);
}

bool IsQuality(uint8_t v) {
    return v <= LargestQuality;
}

// The file's layout, one list for the reader and the writer: the fields up to the comment's
// count byte, and those behind the comment. S is the settings, const for the writer.
template <class Io, class S> void FixedFields(Io& io, S& s) {
    io.U16(s.VersionMajor);
    io.U16(s.VersionMinor);
    io.I32(s.CaptureCounter, [](int32_t v) { return v >= -1; });
    io.Raw(s.Reserved8);
    io.Raw(s.Reserved10);
    io.Bool16(s.HideOnStartup);
    io.Raw(s.Reserved16);
    io.Raw(s.Reserved18);
    io.Raw(s.HeaderText);
    io.Raw(s.Reserved50);
    io.U16(s.CaptureKey);
    for (auto* color : {&s.MainWindowColor, &s.StatusLineColor, &s.HintColor, &s.HeadingsColor,
                        &s.FileListColor, &s.FileListTextColor})
        io.I32(*color, IsColor);
    io.String(s.CaptionFontName, CaptionFontNameRoom);
    io.I16(s.CaptionFontSize);
    io.U8(s.CaptionFontStyle, [](uint8_t v) { return (v & ~AllFontStyles) == 0; });
    io.I32(s.CaptionFontColor, IsColor);
    io.Bool8(s.FitFullView);
    io.I16(s.PageWidthIndex, [](int16_t v) { return v >= 0 && v <= LargestPageWidthIndex; });
    io.Bool8(s.CenterOnPage);
    io.String(s.CustomWidthText, CustomWidthTextRoom);
    // 0 is a valid width: a custom width below 0.005 prints an empty page.
    io.Real(s.PrintedWidth, [](float v) { return std::isfinite(v) && v >= 0; });
    io.Bool8(s.ShowHints);
    io.Bool8(s.ShowStatusBar);
    io.I16(s.WidthUnits,
           [](int16_t v) { return v == WidthUnitsInches || v == WidthUnitsCentimetres; });
    io.Bool8(s.CompactBeforeCompression);
}

template <class Io, class S> void TailFields(Io& io, S& s) {
    io.U8(s.CompressionQuality, IsQuality);
    io.Bool8(s.SaveGrayscale);
    io.Bool8(s.SaveProgressive);
    io.U8(s.DecompressionQuality, IsQuality);
    io.Bool8(s.DisplayGrayscale);
    io.Bool8(s.ShowSaveReminder);
}

std::string StoredComment(const TSettings& s) {
    return s.JPGComment.substr(0, StoredJPGCommentRoom);
}

// Puts up to count of the file's bytes from offset on over the start of image.
void Overlay(Bytes& image, const Bytes& file, size_t offset, size_t count) {
    for (size_t i = 0; i < std::min(count, image.size()) && offset + i < file.size(); ++i)
        image[i] = file[offset + i];
}

// As much of the file as any layout can hold; a read error ends it like the end of the file.
bool ReadFileStart(const std::string& path, Bytes& data) {
    try {
        vcl::TFileStream file(path, vcl::fmOpenRead);
        data.resize(LargestFile);
        size_t got = 0;
        try {
            while (got < data.size()) {
                size_t n = file.Read(data.data() + got, data.size() - got);
                if (n == 0) break;
                got += n;
            }
        } catch (const vcl::Exception&) {
        }
        data.resize(got);
        return true;
    } catch (const vcl::Exception&) {
        return false;
    }
}

TSettings DecodeConfiguration(const Bytes& file) {
    const TSettings& defaults = DefaultSettings;
    TSettings s;

    Writer fixedDefault;
    FixedFields(fixedDefault, defaults);
    fixedDefault.U8(defaults.JPGCommentSize);
    Bytes fixed = std::move(fixedDefault.Data());
    Overlay(fixed, file, 0, FixedSize);
    Reader fixedReader(fixed);
    FixedFields(fixedReader, s);
    size_t count = fixed[CountOffset];

    // The default comment's image is a zero length byte followed by zeros.
    Bytes comment(CommentImageSize, 0);
    Overlay(comment, file, FixedSize, count);
    // A comment cut short by the end of the file keeps the characters that are there.
    size_t present = file.size() > FixedSize ? std::min(count, file.size() - FixedSize) : 0;
    size_t length = std::min<size_t>(comment[0], present > 0 ? present - 1 : 0);
    if (count >= 1 && comment[0] <= count - 1)
        s.JPGComment.assign(comment.begin() + 1, comment.begin() + 1 + length);
    s.JPGCommentSize = static_cast<uint8_t>(s.JPGComment.size() + 1);

    Writer tailDefault;
    TailFields(tailDefault, defaults);
    Bytes tail = std::move(tailDefault.Data());
    Overlay(tail, file, FixedSize + count, TailSize);
    Reader tailReader(tail);
    TailFields(tailReader, s);
    return s;
}

} // namespace

void ReadConfiguration(const std::string& path) {
    Bytes file;
    if (ReadFileStart(path, file)) Settings = DecodeConfiguration(file);
}

void ReadConfiguration() {
    ReadConfiguration(ConfigurationFile);
}

void WriteConfiguration(const std::string& path) {
    Settings.HeaderText = TSettings::MakeHeader();
    std::string comment = StoredComment(Settings);
    Writer w;
    FixedFields(w, std::as_const(Settings));
    w.U8(static_cast<uint8_t>(comment.size() + 1));
    w.String(comment, comment.size());
    TailFields(w, std::as_const(Settings));
    try {
        vcl::TReplacingFileStream out(path);
        out.WriteBuffer(w.Data().data(), w.Data().size());
        out.Commit();
    } catch (const vcl::Exception&) {
        // The previous file stands; the close goes on without a message.
    }
}

void WriteConfiguration() {
    WriteConfiguration(ConfigurationFile);
}
