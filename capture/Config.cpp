#include "capture/Config.h"

#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

class Writer {
  public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v) {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bool8(bool v) { U8(v ? 1 : 0); }
    template <size_t N> void Raw(const std::array<uint8_t, N>& a) {
        bytes_.insert(bytes_.end(), a.begin(), a.end());
    }
    void Raw(const char* p, size_t n) { bytes_.insert(bytes_.end(), p, p + n); }
    // Length byte and room characters; the bytes past the text are zero.
    void String(const std::string& s, size_t room) {
        size_t n = std::min(s.size(), room);
        U8(static_cast<uint8_t>(n));
        Raw(s.data(), n);
        bytes_.insert(bytes_.end(), room - n, 0);
    }
    Bytes& Data() { return bytes_; }

  private:
    Bytes bytes_;
};

class Reader {
  public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}
    uint8_t U8() { return bytes_.at(pos_++); }
    uint16_t U16() {
        uint16_t lo = U8();
        return static_cast<uint16_t>(lo | U8() << 8);
    }
    uint32_t U32() {
        uint32_t lo = U16();
        return lo | static_cast<uint32_t>(U16()) << 16;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    template <size_t N> void Raw(std::array<uint8_t, N>& a) {
        for (auto& b : a)
            b = U8();
    }
    void Raw(char* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            p[i] = static_cast<char>(U8());
    }
    // Always consumes the whole field; the text is taken only when its length fits the room.
    void String(std::string& s, size_t room) {
        size_t n = U8();
        std::string text;
        for (size_t i = 0; i < room; ++i) {
            char c = static_cast<char>(U8());
            if (i < n) text.push_back(c);
        }
        if (n <= room) s = std::move(text);
    }

  private:
    const Bytes& bytes_;
    size_t pos_ = 0;
};

template <class T, class V> void TakeIf(bool valid, T& field, V value) {
    if (valid) field = static_cast<T>(value);
}

bool IsColor(int32_t v) {
    return (v >= 0 && v <= LargestRGB) || (v >= LowestSystemColor && v < 0);
}

void TakeColor(Reader& r, TColor& field) {
    int32_t v = r.I32();
    TakeIf(IsColor(v), field, v);
}

void TakeBool8(Reader& r, bool& field) {
    uint8_t v = r.U8();
    TakeIf(v <= 1, field, v);
}

void TakeQuality(Reader& r, uint8_t& field) {
    uint8_t v = r.U8();
    TakeIf(v <= LargestQuality, field, v);
}

std::string StoredComment(const TSettings& s) {
    return s.JPGComment.substr(0, StoredJPGCommentRoom);
}

void WriteFixed(Writer& w, const TSettings& s, uint8_t count, const char* header) {
    w.U16(s.VersionMajor);
    w.U16(s.VersionMinor);
    w.I32(s.CaptureCounter);
    w.Raw(s.Reserved8);
    w.Raw(s.Reserved10);
    w.U16(s.HideOnStartup ? 1 : 0);
    w.Raw(s.Reserved16);
    w.Raw(s.Reserved18);
    w.Raw(header, ConfigurationHeaderSize);
    w.Raw(s.Reserved50);
    w.U16(s.CaptureKey);
    w.I32(s.MainWindowColor);
    w.I32(s.StatusLineColor);
    w.I32(s.HintColor);
    w.I32(s.HeadingsColor);
    w.I32(s.FileListColor);
    w.I32(s.FileListTextColor);
    w.String(s.CaptionFontName, CaptionFontNameRoom);
    w.I16(s.CaptionFontSize);
    w.U8(s.CaptionFontStyle);
    w.I32(s.CaptionFontColor);
    w.Bool8(s.FitFullView);
    w.I16(s.PageWidthIndex);
    w.Bool8(s.CenterOnPage);
    w.String(s.CustomWidthText, CustomWidthTextRoom);
    w.U32(std::bit_cast<uint32_t>(s.PrintedWidth));
    w.Bool8(s.ShowHints);
    w.Bool8(s.ShowStatusBar);
    w.I16(s.WidthUnits);
    w.Bool8(s.CompactBeforeCompression);
    w.U8(count);
}

void WriteTail(Writer& w, const TSettings& s) {
    w.U8(s.CompressionQuality);
    w.Bool8(s.SaveGrayscale);
    w.Bool8(s.SaveProgressive);
    w.U8(s.DecompressionQuality);
    w.Bool8(s.DisplayGrayscale);
    w.Bool8(s.ShowSaveReminder);
}

void ReadFixed(Reader& r, TSettings& s) {
    s.VersionMajor = r.U16();
    s.VersionMinor = r.U16();
    int32_t counter = r.I32();
    TakeIf(counter >= -1, s.CaptureCounter, counter);
    r.Raw(s.Reserved8);
    r.Raw(s.Reserved10);
    uint16_t hide = r.U16();
    TakeIf(hide <= 1, s.HideOnStartup, hide);
    r.Raw(s.Reserved16);
    r.Raw(s.Reserved18);
    r.Raw(s.HeaderText.data(), s.HeaderText.size());
    r.Raw(s.Reserved50);
    s.CaptureKey = r.U16();
    TakeColor(r, s.MainWindowColor);
    TakeColor(r, s.StatusLineColor);
    TakeColor(r, s.HintColor);
    TakeColor(r, s.HeadingsColor);
    TakeColor(r, s.FileListColor);
    TakeColor(r, s.FileListTextColor);
    r.String(s.CaptionFontName, CaptionFontNameRoom);
    s.CaptionFontSize = r.I16();
    uint8_t style = r.U8();
    TakeIf((style & ~AllFontStyles) == 0, s.CaptionFontStyle, style);
    TakeColor(r, s.CaptionFontColor);
    TakeBool8(r, s.FitFullView);
    int16_t page = r.I16();
    TakeIf(page >= 0 && page <= LargestPageWidthIndex, s.PageWidthIndex, page);
    TakeBool8(r, s.CenterOnPage);
    r.String(s.CustomWidthText, CustomWidthTextRoom);
    float width = std::bit_cast<float>(r.U32());
    // 0 is a valid width: a custom width below 0.005 prints an empty page.
    TakeIf(std::isfinite(width) && width >= 0, s.PrintedWidth, width);
    TakeBool8(r, s.ShowHints);
    TakeBool8(r, s.ShowStatusBar);
    int16_t units = r.I16();
    TakeIf(units == WidthUnitsInches || units == WidthUnitsCentimetres, s.WidthUnits, units);
    TakeBool8(r, s.CompactBeforeCompression);
}

void ReadTail(Reader& r, TSettings& s) {
    TakeQuality(r, s.CompressionQuality);
    TakeBool8(r, s.SaveGrayscale);
    TakeBool8(r, s.SaveProgressive);
    TakeQuality(r, s.DecompressionQuality);
    TakeBool8(r, s.DisplayGrayscale);
    TakeBool8(r, s.ShowSaveReminder);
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
    const TSettings defaults;
    TSettings s;

    Writer fixedDefault;
    WriteFixed(fixedDefault, defaults, defaults.JPGCommentSize, defaults.HeaderText.data());
    Bytes fixed = std::move(fixedDefault.Data());
    Overlay(fixed, file, 0, FixedSize);
    Reader fixedReader(fixed);
    ReadFixed(fixedReader, s);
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
    WriteTail(tailDefault, defaults);
    Bytes tail = std::move(tailDefault.Data());
    Overlay(tail, file, FixedSize + count, TailSize);
    Reader tailReader(tail);
    ReadTail(tailReader, s);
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
    WriteFixed(w, Settings, static_cast<uint8_t>(comment.size() + 1), Settings.HeaderText.data());
    w.String(comment, comment.size());
    WriteTail(w, Settings);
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
