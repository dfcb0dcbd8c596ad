#include "gxljpeg.h"

#include <vcl/SysUtils.h>
#include <win/DeviceCaps.h>
#include <win/Memory.h>

#include <algorithm>
#include <new>
#include <vector>

TJPEGStreamDecompressor* DefaultDecompressor = nullptr;

const uint8_t TJPEGDecompressor::GrayPalette64[64] = {
    0,   6,   13,  19,  25,  32,  38,  44,  51,  57,  63,  69,  75,  81,  87,  93,
    99,  105, 111, 116, 122, 128, 133, 138, 144, 149, 154, 159, 164, 169, 173, 178,
    183, 187, 191, 195, 199, 203, 207, 211, 214, 218, 221, 224, 227, 230, 232, 235,
    237, 240, 242, 244, 245, 247, 249, 250, 251, 252, 253, 254, 254, 255, 255, 255};

namespace {
const char* const NoStreamText = "No stream is attached to the JPEG codec";
const JOCTET EndOfImage[2] = {0xFF, JPEG_EOI};

uint64_t DecodingMemoryLimit() {
    const uint64_t available = win::GetFreeSpace(0); // 0 when the machine does not say
    return available ? std::min(available, MaxDecodingMemory) : MaxDecodingMemory;
}
} // namespace

// ---- TJPEGDecompressor ----

TJPEGDecompressor::TJPEGDecompressor(vcl::TComponent* owner) : TJPEGBase(owner) {
    CreateCodecStruct(ErrorManager());
    InstallProgressMonitor();
    src_.next_input_byte = nullptr;
    src_.bytes_in_buffer = 0;
    src_.init_source = InitSourceHook;
    src_.fill_input_buffer = FillInputBufferHook;
    src_.skip_input_data = SkipInputDataHook;
    src_.resync_to_restart = ResyncToRestartHook;
    src_.term_source = TermSourceHook;
    jpeg_decompress_struct& info = DecompressInfo();
    info.src = &src_;
    // APP0 (JFIF) and APP14 (Adobe) keep the library's own readers.
    Call([&info] {
        JPEG.jpeg_set_marker_processor(&info, JPEG_COM, COMMarkerHook);
        for (int n = 1; n <= 13; ++n)
            JPEG.jpeg_set_marker_processor(&info, JPEG_APP0 + n, APPnMarkerHook);
        JPEG.jpeg_set_marker_processor(&info, JPEG_APP0 + 15, APPnMarkerHook);
    });
}

TJPEGDecompressor::~TJPEGDecompressor() = default;

void TJPEGDecompressor::CreateCodecStruct(jpeg_error_mgr* err) {
    jpeg_decompress_struct& info = DecompressInfo();
    info.err = err;
    info.client_data = static_cast<TJPEGBase*>(this);
    CInfo = reinterpret_cast<j_common_ptr>(&info);
    Call([&info] { jpeg_create_decompress(&info); });
}

uint8_t TJPEGDecompressor::ReadSourceByte() {
    if (src_.bytes_in_buffer == 0 && !FillInputBuffer())
        throw EInvalidJPEG("Read beyond end of JPEG source");
    --src_.bytes_in_buffer;
    return *src_.next_input_byte++;
}

unsigned TJPEGDecompressor::ReadSegmentLength() {
    unsigned high = ReadSourceByte();
    unsigned length = (high << 8) | ReadSourceByte();
    // The length counts its own two bytes; less is no valid segment.
    if (length < 2) throw EInvalidJPEG(LibraryMessage(JERR_BAD_LENGTH));
    return length - 2;
}

bool TJPEGDecompressor::ProcessCOMMarker() {
    unsigned length = ReadSegmentLength();
    if (length == 0) return true;
    std::string text(length, '\0');
    for (unsigned i = 0; i < length; ++i)
        text[i] = static_cast<char>(ReadSourceByte());
    return ProcessComment(text.c_str());
}

bool TJPEGDecompressor::ProcessComment(const char* comment) {
    if (OnJPEGComment) OnJPEGComment(this, comment);
    return true;
}

bool TJPEGDecompressor::ProcessAPPnMarker() {
    bool done = false;
    if (OnJPEGMarker)
        OnJPEGMarker(this, static_cast<int16_t>(DecompressInfo().unread_marker - JPEG_APP0), done);
    if (!done) {
        unsigned length = ReadSegmentLength();
        for (unsigned i = 0; i < length; ++i)
            ReadSourceByte();
    }
    return true;
}

void TJPEGDecompressor::ReadHeader() {
    RunOperation([&] {
        jpeg_decompress_struct& info = DecompressInfo();
        Call([&info] { JPEG.jpeg_read_header(&info, TRUE); });
        info.do_fancy_upsampling = fancyUpsampling_;
        info.dct_method = dctMethod_;
        info.do_block_smoothing = blockSmoothing_;
        info.two_pass_quantize = twoPassQuantize_;
        info.dither_mode = ditherMode_;
        if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
            throw vcl::Exception("Unable to decompress a CMYK or YCCK image");
        if (info.out_color_space != JCS_GRAYSCALE) info.out_color_space = JCS_EXT_BGR;
        Call([&info] { JPEG.jpeg_calc_output_dimensions(&info); });
    });
}

TOutputMode TJPEGDecompressor::OutputMode() {
    if (grayScaleOutput_ || DecompressInfo().out_color_space == JCS_GRAYSCALE) return omGrayscale;
    if (win::GetDeviceCaps(win::RASTERCAPS) & win::RC_PALETTE) return omPalette;
    if (win::GetDeviceCaps(win::NUMCOLORS) == 16) return om16Colours;
    return omTrueColour;
}

uint64_t TJPEGDecompressor::DecodingMemory(TOutputMode mode) {
    jpeg_decompress_struct& info = DecompressInfo();
    const uint64_t width = info.output_width, height = info.output_height;
    // The bitmap: four bytes a pixel in true colour, else one, in rows of whole words.
    uint64_t bytes = (mode == omTrueColour ? width * 4 : (width + 3) / 4 * 4) * height;
    // A file of several scans is gathered whole, as coefficients, before the first row comes out.
    bool multipleScans = false;
    Call([&] { multipleScans = JPEG.jpeg_has_multiple_scans(&info); });
    if (multipleScans) {
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& c = info.comp_info[i];
            auto roundUp = [](uint64_t n, uint64_t m) { return m ? (n + m - 1) / m * m : n; };
            bytes += roundUp(c.width_in_blocks, static_cast<uint64_t>(c.h_samp_factor)) *
                     roundUp(c.height_in_blocks, static_cast<uint64_t>(c.v_samp_factor)) *
                     sizeof(JBLOCK);
        }
    }
    // Two-pass quantization keeps the whole image in colour for its second pass.
    if ((mode == omPalette || mode == om16Colours) && twoPassQuantize_) bytes += width * 3 * height;
    return bytes;
}

void TJPEGDecompressor::ProgressMonitor() {
    if (DecompressInfo().input_scan_number > MaxScans)
        throw vcl::Exception("Too many scans in JPEG file (more than " + std::to_string(MaxScans) +
                             ")");
    TJPEGBase::ProgressMonitor();
}

void TJPEGDecompressor::DecompressToBitmap(std::vector<vcl::TPaletteEntry>& palette,
                                           vcl::TBitmap& bitmap) {
    RunOperation([&] {
        jpeg_decompress_struct& info = DecompressInfo();
        const TOutputMode mode = OutputMode();
        info.quantize_colors = mode == omPalette || mode == om16Colours;
        if (mode == omPalette) info.desired_number_of_colors = coloursIn8bitMode_;
        if (mode == om16Colours) info.desired_number_of_colors = 16;
        if (mode == omGrayscale) info.out_color_space = JCS_GRAYSCALE;
        // Straight into the bitmap's rows of four bytes a pixel; the library sets the fourth.
        if (mode == omTrueColour) info.out_color_space = JCS_EXT_BGRX;
        if (DecodingMemory(mode) > DecodingMemoryLimit()) throw vcl::EOutOfMemory();

        // Sized from the header before the library's first pass runs.
        const int bits = mode == omTrueColour ? 24 : mode == om16Colours ? 4 : 8;
        // Every row is written whole below.
        vcl::TBitmap result;
        result.SetSizeUncleared(static_cast<int>(info.output_width),
                                static_cast<int>(info.output_height), bits);
        // Cleared before the start: the quantizer's first pass runs inside it, with reports.
        AbortRequested = false;
        Call([&info] { JPEG.jpeg_start_decompress(&info); });
        CheckAbortRequested();

        // Each row's address taken once: the bitmap's ScanLine checks for sharing on every call.
        std::vector<JSAMPROW> rows(info.output_height);
        for (JDIMENSION y = 0; y < info.output_height; ++y)
            rows[y] = result.ScanLine(static_cast<int>(y));
        const size_t width = info.output_width;
        while (info.output_scanline < info.output_height) {
            // Room for a whole row group, which the library then hands out in one call.
            const JDIMENSION first = info.output_scanline;
            const JDIMENSION room = std::min<JDIMENSION>(16, info.output_height - first);
            JDIMENSION read = 0;
            Call([&] { read = JPEG.jpeg_read_scanlines(&info, &rows[first], room); });
            if (mode == omGrayscale)
                for (JDIMENSION i = first; i < first + read; ++i)
                    for (size_t x = 0; x < width; ++x)
                        rows[i][x] >>= 2; // 256 levels to 64 entries
            CheckAbortRequested();
        }

        std::vector<vcl::TPaletteEntry> colours;
        if (mode == omGrayscale) {
            for (uint8_t level : GrayPalette64)
                colours.push_back({level, level, level});
        } else if (mode != omTrueColour) {
            // The map the quantizer built, rows blue, green, red as the output's components.
            if (!info.colormap || info.out_color_components != 3 ||
                info.actual_number_of_colors > 256)
                throw vcl::Exception("The JPEG library built no colour map");
            for (int i = 0; i < info.actual_number_of_colors; ++i)
                colours.push_back({info.colormap[2][i], info.colormap[1][i], info.colormap[0][i]});
        }
        if (!colours.empty()) result.SetPalette(colours);

        info.progress->pass_counter = 0;
        info.progress->completed_passes = info.progress->total_passes;
        ProgressMonitor();
        Call([&info] { JPEG.jpeg_finish_decompress(&info); });
        palette = std::move(colours);
        bitmap = std::move(result);
    });
}

void TJPEGDecompressor::InitSourceHook(j_decompress_ptr cinfo) {
    auto c = reinterpret_cast<j_common_ptr>(cinfo);
    Callback(c, [c] { OwnerAs<TJPEGDecompressor>(c).InitSource(); });
}

boolean TJPEGDecompressor::FillInputBufferHook(j_decompress_ptr cinfo) {
    auto c = reinterpret_cast<j_common_ptr>(cinfo);
    return CallbackResult<boolean>(
        c, [c]() -> boolean { return OwnerAs<TJPEGDecompressor>(c).FillInputBuffer(); });
}

void TJPEGDecompressor::SkipInputDataHook(j_decompress_ptr cinfo, long numBytes) {
    auto c = reinterpret_cast<j_common_ptr>(cinfo);
    Callback(c, [c, numBytes] { OwnerAs<TJPEGDecompressor>(c).SkipInputData(numBytes); });
}

boolean TJPEGDecompressor::ResyncToRestartHook(j_decompress_ptr cinfo, int desired) {
    // The library's own recovery; it reports through the error manager, never by C++ exception.
    return JPEG.jpeg_resync_to_restart(cinfo, desired);
}

void TJPEGDecompressor::TermSourceHook(j_decompress_ptr cinfo) {
    auto c = reinterpret_cast<j_common_ptr>(cinfo);
    Callback(c, [c] { OwnerAs<TJPEGDecompressor>(c).TermSource(); });
}

boolean TJPEGDecompressor::COMMarkerHook(j_decompress_ptr cinfo) {
    auto c = reinterpret_cast<j_common_ptr>(cinfo);
    return CallbackResult<boolean>(
        c, [c]() -> boolean { return OwnerAs<TJPEGDecompressor>(c).ProcessCOMMarker(); });
}

boolean TJPEGDecompressor::APPnMarkerHook(j_decompress_ptr cinfo) {
    auto c = reinterpret_cast<j_common_ptr>(cinfo);
    return CallbackResult<boolean>(
        c, [c]() -> boolean { return OwnerAs<TJPEGDecompressor>(c).ProcessAPPnMarker(); });
}

// ---- TJPEGStreamDecompressor ----

TJPEGStreamDecompressor::TJPEGStreamDecompressor(vcl::TComponent* owner)
    : TJPEGDecompressor(owner) {
    SetBufferSize(4096);
    if (!DefaultDecompressor) DefaultDecompressor = this;
}

TJPEGStreamDecompressor::~TJPEGStreamDecompressor() {
    if (DefaultDecompressor == this) DefaultDecompressor = nullptr;
}

void TJPEGStreamDecompressor::SetBufferSize(uint16_t size) {
    if (buffer_ && (Busy() || BytesInBuffer() != 0))
        throw vcl::Exception("Cannot change buffer size while buffer is in use");
    if (size == 0) throw vcl::Exception("Invalid buffer size 0");
    buffer_.reset();
    bufferSize_ = size;
    buffer_.reset(new (std::nothrow) uint8_t[size]);
    if (!buffer_) throw vcl::EOutOfMemory();
}

void TJPEGStreamDecompressor::AttachStream(vcl::TStream& stream) {
    // A nested call must not swap the stream under a running decoding.
    CheckNotBusy();
    stream_ = &stream;
    try {
        ReadHeader();
    } catch (...) {
        DetachStream();
        throw;
    }
}

void TJPEGStreamDecompressor::InitSource() {
    SetBytesInBuffer(0);
}

bool TJPEGStreamDecompressor::FillInputBuffer() {
    if (!stream_) throw vcl::Exception(NoStreamText);
    if (!buffer_) throw vcl::EOutOfMemory();
    size_t n = stream_->Read(buffer_.get(), bufferSize_);
    SetNextInputByte(buffer_.get());
    SetBytesInBuffer(n);
    if (n > 0) return true;
    if (stream_->Position() == 0) throw EInvalidJPEG(LibraryMessage(JERR_INPUT_EOF));
    // Data that ends early: warn, and let the library see an end of image.
    ErrorManager()->msg_code = JWRN_JPEG_EOF;
    EmitMessage(-1);
    SetNextInputByte(EndOfImage);
    SetBytesInBuffer(sizeof EndOfImage);
    return true;
}

void TJPEGStreamDecompressor::SkipInputData(long numBytes) {
    if (numBytes <= 0) return;
    size_t count = static_cast<size_t>(numBytes);
    if (count > BytesInBuffer()) {
        if (!stream_) throw vcl::Exception(NoStreamText);
        // Past the end is fine: the next refill reports the end of the data.
        stream_->Seek(static_cast<int64_t>(count - BytesInBuffer()), vcl::soFromCurrent);
        SetBytesInBuffer(0);
    } else {
        SetNextInputByte(NextInputByte() + count);
        SetBytesInBuffer(BytesInBuffer() - count);
    }
}

void TJPEGStreamDecompressor::TermSource() {}
