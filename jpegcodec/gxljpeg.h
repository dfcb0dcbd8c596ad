// The JPEG file codec: compressor and decompressor components over libjpeg, and the JPEG
// picture class. The components' property surface is complete on purpose: it is their published
// interface, one property for each library option, so that settings and the byte-for-byte
// comparisons with cjpeg and djpeg reach every option, also those the program leaves alone.
#pragma once

#include "JPEGLibraryBinding.h"

#include <vcl/Classes.h>
#include <vcl/Components.h>
#include <vcl/Graphics.h>
#include <vcl/SysUtils.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TJPEGBase;

// Data that cannot be decoded as JPEG: proof that the file is damaged.
class EInvalidJPEG : public vcl::EInvalidGraphic {
  public:
    using vcl::EInvalidGraphic::EInvalidGraphic;
};

// A component asked for a second image while it works on one (from the event loop of a warning
// box it shows): says nothing about the image asked for.
class EJPEGBusy : public vcl::Exception {
  public:
    EJPEGBusy() : vcl::Exception("The JPEG codec is busy with another image") {}
};

using TWarningEvent = std::function<void(const std::string& warning_message)>;
using TJPEGCommentEvent = std::function<void(TJPEGBase* sender, const char* comment)>;
using TJPEGMarkerEvent = std::function<void(TJPEGBase* sender, int16_t Marker, bool& done)>;

// Owns one libjpeg object. Library errors become exceptions, warnings go to OnWarning or a
// warning box, progress to OnProgressReport.
class TJPEGBase : public vcl::TComponent {
  public:
    explicit TJPEGBase(vcl::TComponent* owner);
    ~TJPEGBase() override;

    int32_t Warnings() const { return static_cast<int32_t>(err_.num_warnings); }
    int16_t Trace_Level() const { return static_cast<int16_t>(err_.trace_level); }
    void SetTrace_Level(int16_t level) { err_.trace_level = level; }
    // Progress of the running or last operation in percent; 0 before the first report.
    int16_t PercentDone() const;
    vcl::TNotifyEvent OnProgressReport;
    TWarningEvent OnWarning;

    // Cancels the running operation after the current library call (a row group at most) when
    // called from inside it (a handler); otherwise returns the library object to its start state
    // at once.
    virtual void AbortCodec();
    // True while an operation runs; a nested call (from a warning box's event loop) is refused.
    bool Busy() const { return busy_; }

  protected:
    // The derived constructor creates its library record, then installs the progress record.
    void InstallProgressMonitor();
    jpeg_error_mgr* ErrorManager() { return &err_; }

    virtual void ErrorExit();
    virtual void EmitMessage(int msgLevel);
    virtual void ProgressMonitor();

    // One library call under setjmp: the error exit and failing callbacks come back here and
    // leave as the exception they carry.
    template <class F> [[gnu::noinline]] void Call(F&& f);
    // One operation of the component: refuses re-entry, and on any failure resets the library
    // object so the next image works.
    template <class F> void RunOperation(F&& f);
    void CheckNotBusy() const;
    // "User Interrupt" when AbortCodec asked for it during the operation.
    void CheckAbortRequested() const;
    // The library's text for one of its message codes.
    std::string LibraryMessage(int code);

    // For the library callbacks: the owning component, and running a callback's body so that
    // an exception travels back to the guarding Call instead of through libjpeg's C frames.
    static TJPEGBase* OwnerOf(j_common_ptr cinfo);
    template <class T> static T& OwnerAs(j_common_ptr cinfo);
    template <class F> static void Callback(j_common_ptr cinfo, F&& f);
    template <class R, class F> static R CallbackResult(j_common_ptr cinfo, F&& f);

    union CodecRecord {
        jpeg_compress_struct compress;
        jpeg_decompress_struct decompress;
    };
    CodecRecord record_{};
    j_common_ptr CInfo = nullptr;

    bool InAbort = false;
    bool InProgressCallback = false;
    bool AbortRequested = false;

  private:
    static void ErrorExitHook(j_common_ptr cinfo);
    static void EmitMessageHook(j_common_ptr cinfo, int msgLevel);
    static void ProgressMonitorHook(j_common_ptr cinfo);
    template <class F> static bool Catching(j_common_ptr cinfo, F&& f) noexcept;
    [[noreturn]] static void JumpOut(j_common_ptr cinfo);
    void ResetCodec() noexcept;

    jpeg_error_mgr err_{};
    jpeg_progress_mgr progress_{};
    std::jmp_buf* jump_ = nullptr;
    std::exception_ptr pending_;
    bool busy_ = false;
};

// Turns a bitmap into a JPEG datastream; where the bytes go is the derived class's.
class TJPEGCompressor : public TJPEGBase {
  public:
    explicit TJPEGCompressor(vcl::TComponent* owner);
    ~TJPEGCompressor() override;

    const std::string& Comment() const { return comment_; }
    void SetComment(const std::string& comment); // at most 255 characters are kept
    bool ProgressiveJPEG() const { return progressive_; }
    void SetProgressiveJPEG(bool on) { progressive_ = on; }
    bool WriteAllTables() const { return writeAllTables_; }
    void SetWriteAllTables(bool on) { writeAllTables_ = on; }
    int16_t Quality() const { return quality_; }
    void SetQuality(int16_t value);
    bool GrayscaleOutput() const { return grayscale_; }
    void SetGrayscaleOutput(bool on) { grayscale_ = on; }
    // Called once the file header and the comment are written; WriteMarker adds segments.
    vcl::TNotifyEvent OnWriteMarkers;

    double InputGamma() const { return CompressInfo().input_gamma; }
    void SetInputGamma(double v) { CompressInfo().input_gamma = v; }
    J_DCT_METHOD DCTMethod() const { return CompressInfo().dct_method; }
    void SetDCTMethod(J_DCT_METHOD v) { CompressInfo().dct_method = v; }
    // These two the library rewrites while it compresses (a progressive file is always coded
    // optimally, rows of restarts become an interval), so the component keeps what was set.
    bool OptimizeCoding() const { return optimizeCoding_; }
    void SetOptimizeCoding(bool v) { optimizeCoding_ = v; }
    uint16_t RestartInterval() const { return restartInterval_; }
    void SetRestartInterval(uint16_t v) { restartInterval_ = v; }
    int16_t RestartInRows() const { return static_cast<int16_t>(CompressInfo().restart_in_rows); }
    void SetRestartInRows(int16_t v) { CompressInfo().restart_in_rows = v; }
    int16_t SmoothingFactor() const {
        return static_cast<int16_t>(CompressInfo().smoothing_factor);
    }
    void SetSmoothingFactor(int16_t v) { CompressInfo().smoothing_factor = v; }
    bool WriteJFIFHeader() const { return CompressInfo().write_JFIF_header; }
    void SetWriteJFIFHeader(bool v) { CompressInfo().write_JFIF_header = v; }
    uint8_t DensityUnit() const { return CompressInfo().density_unit; }
    void SetDensityUnit(uint8_t v) { CompressInfo().density_unit = v; }
    uint16_t X_Density() const { return CompressInfo().X_density; }
    void SetX_Density(uint16_t v) { CompressInfo().X_density = v; }
    uint16_t Y_Density() const { return CompressInfo().Y_density; }
    void SetY_Density(uint16_t v) { CompressInfo().Y_density = v; }

    void SetColorSpace(J_COLOR_SPACE space);
    // The whole compression of one bitmap of any depth into the destination.
    void CompressBitmap(const vcl::TBitmap& bitmap);
    // For OnWriteMarkers handlers: one segment with the given marker code and data.
    void WriteMarker(int marker, const std::string& data);

    jpeg_compress_struct& CompressInfo() { return record_.compress; }
    const jpeg_compress_struct& CompressInfo() const { return record_.compress; }

  protected:
    virtual void InitDestination() = 0;
    virtual bool EmptyOutputBuffer() = 0;
    virtual void TermDestination() = 0;
    size_t FreeInBuffer() const { return dest_.free_in_buffer; }
    void SetNextOutputByte(uint8_t* p) { dest_.next_output_byte = p; }
    void SetFreeInBuffer(size_t n) { dest_.free_in_buffer = n; }

  private:
    void CreateCodecStruct(jpeg_error_mgr* err);
    // Puts back what the last compression changed in the library record.
    void RestoreSettings();
    static void InitDestinationHook(j_compress_ptr cinfo);
    static boolean EmptyOutputBufferHook(j_compress_ptr cinfo);
    static void TermDestinationHook(j_compress_ptr cinfo);

    std::string comment_;
    bool progressive_ = false;
    bool writeAllTables_ = true;
    int16_t quality_ = 75;
    bool grayscale_ = false;
    bool optimizeCoding_ = false;
    uint16_t restartInterval_ = 0;
    // The library's standard Huffman tables (DC and AC, luminance and chrominance): optimized
    // coding replaces the record's tables with those of the image it coded.
    std::array<JHUFF_TBL, 4> standardTables_{};
    jpeg_destination_mgr dest_{};
};

// The destination over a stream, through a transfer buffer of its own.
class TJPEGStreamCompressor : public TJPEGCompressor {
  public:
    explicit TJPEGStreamCompressor(vcl::TComponent* owner);
    ~TJPEGStreamCompressor() override;

    // Refused while the buffer holds unwritten bytes or a compression runs; 0 is refused.
    void SetBufferSize(uint16_t size);
    uint16_t BufferSize() const { return bufferSize_; }
    void AttachStream(vcl::TStream* stream) { stream_ = stream; }
    void DetachStream() { stream_ = nullptr; }
    vcl::TStream* Stream() const { return stream_; }
    // Compresses into the stream from its current position.
    void CompressBitmapToStream(const vcl::TBitmap& bitmap, vcl::TStream& stream);

  protected:
    void InitDestination() override;
    bool EmptyOutputBuffer() override;
    void TermDestination() override;

  private:
    void WriteBuffered(size_t count);

    vcl::TStream* stream_ = nullptr;
    std::unique_ptr<uint8_t[]> buffer_;
    uint16_t bufferSize_ = 0;
};

class TJPEGFileCompressor : public TJPEGStreamCompressor {
  public:
    using TJPEGStreamCompressor::TJPEGStreamCompressor;
    // The file appears (or is replaced) only when the whole datastream is written and closed.
    void CompressBitmapToFile(const vcl::TBitmap& bitmap, const std::string& fileName);
};

// The first stream compressor constructed, until it is destroyed.
extern TJPEGStreamCompressor* DefaultCompressor;

// A decoding holds its bitmap and the library's buffers of the whole image at once. It is refused
// with EOutOfMemory, before anything is allocated, when that is more than the memory available to
// programs or more than this cap, whatever the machine has: a file of a few kilobytes can declare
// 65500 x 65500 pixels.
constexpr uint64_t MaxDecodingMemory = uint64_t{1} << 30;
// Every scan of a file passes over the whole image, and a small file can hold thousands of them;
// more than this are refused, as the library advises for files from outside.
constexpr int MaxScans = 500;

// How a decoded image is laid out, chosen from the display.
enum TOutputMode : uint8_t { omTrueColour, omPalette, om16Colours, omGrayscale };

// Decodes a JPEG datastream into a bitmap; where the bytes come from is the derived class's.
class TJPEGDecompressor : public TJPEGBase {
  public:
    explicit TJPEGDecompressor(vcl::TComponent* owner);
    ~TJPEGDecompressor() override;

    TJPEGCommentEvent OnJPEGComment;
    TJPEGMarkerEvent OnJPEGMarker;
    J_DCT_METHOD DCTMethod() const { return dctMethod_; }
    void SetDCTMethod(J_DCT_METHOD v) { dctMethod_ = v; }
    bool DoFancyUpSampling() const { return fancyUpsampling_; }
    void SetDoFancyUpSampling(bool v) { fancyUpsampling_ = v; }
    bool DoBlockSmoothing() const { return blockSmoothing_; }
    void SetDoBlockSmoothing(bool v) { blockSmoothing_ = v; }
    bool GrayScaleOutput() const { return grayScaleOutput_; }
    void SetGrayScaleOutput(bool v) { grayScaleOutput_ = v; }
    bool TwoPassQuantize() const { return twoPassQuantize_; }
    void SetTwoPassQuantize(bool v) { twoPassQuantize_ = v; }
    J_DITHER_MODE DitherMode() const { return ditherMode_; }
    void SetDitherMode(J_DITHER_MODE v) { ditherMode_ = v; }
    int16_t ColoursIn8bitMode() const { return coloursIn8bitMode_; }
    void SetColoursIn8bitMode(int16_t v) { coloursIn8bitMode_ = v; }

    // The next compressed byte, for marker handlers that take a segment over.
    uint8_t ReadSourceByte();
    // Reads the header of the image at the source and prepares the output settings.
    virtual void ReadHeader();
    // The output mode this display and image call for.
    TOutputMode OutputMode();
    // Decodes the image whose header was read. Indexed results come with their colours in
    // palette (as many as the image uses); a true-colour result has an empty palette.
    void DecompressToBitmap(std::vector<vcl::TPaletteEntry>& palette, vcl::TBitmap& bitmap);

    jpeg_decompress_struct& DecompressInfo() { return record_.decompress; }
    const jpeg_decompress_struct& DecompressInfo() const { return record_.decompress; }

    // 64 gray levels rising steeply towards white: entry i is 255 * sin(i * pi / 126).
    static const uint8_t GrayPalette64[64];

  protected:
    void ProgressMonitor() override;
    virtual void InitSource() = 0;
    virtual bool FillInputBuffer() = 0;
    virtual void SkipInputData(long numBytes) = 0;
    virtual void TermSource() = 0;
    virtual bool ProcessComment(const char* comment);

    const uint8_t* NextInputByte() const { return src_.next_input_byte; }
    void SetNextInputByte(const uint8_t* p) { src_.next_input_byte = p; }
    size_t BytesInBuffer() const { return src_.bytes_in_buffer; }
    void SetBytesInBuffer(size_t n) { src_.bytes_in_buffer = n; }

  private:
    void CreateCodecStruct(jpeg_error_mgr* err);
    // Bytes that decoding the image whose header was read holds at once in the mode.
    uint64_t DecodingMemory(TOutputMode mode);
    bool ProcessCOMMarker();
    bool ProcessAPPnMarker();
    unsigned ReadSegmentLength();
    static void InitSourceHook(j_decompress_ptr cinfo);
    static boolean FillInputBufferHook(j_decompress_ptr cinfo);
    static void SkipInputDataHook(j_decompress_ptr cinfo, long numBytes);
    static boolean ResyncToRestartHook(j_decompress_ptr cinfo, int desired);
    static void TermSourceHook(j_decompress_ptr cinfo);
    static boolean COMMarkerHook(j_decompress_ptr cinfo);
    static boolean APPnMarkerHook(j_decompress_ptr cinfo);

    J_DCT_METHOD dctMethod_ = JDCT_ISLOW;
    bool fancyUpsampling_ = true;
    bool blockSmoothing_ = true;
    bool grayScaleOutput_ = false;
    bool twoPassQuantize_ = true;
    J_DITHER_MODE ditherMode_ = JDITHER_FS;
    int16_t coloursIn8bitMode_ = 64;
    jpeg_source_mgr src_{};
};

// The source over a stream, through a transfer buffer of its own.
class TJPEGStreamDecompressor : public TJPEGDecompressor {
  public:
    explicit TJPEGStreamDecompressor(vcl::TComponent* owner);
    ~TJPEGStreamDecompressor() override;

    // Refused while the buffer holds unread bytes or a decoding runs; 0 is refused.
    void SetBufferSize(uint16_t size);
    uint16_t BufferSize() const { return bufferSize_; }
    // Attaches the stream, positioned at the JPEG data, and reads the header; on failure the
    // stream is detached again.
    void AttachStream(vcl::TStream& stream);
    void DetachStream() { stream_ = nullptr; }
    vcl::TStream* Stream() const { return stream_; }

  protected:
    void InitSource() override;
    bool FillInputBuffer() override;
    void SkipInputData(long numBytes) override;
    void TermSource() override;

  private:
    vcl::TStream* stream_ = nullptr;
    std::unique_ptr<uint8_t[]> buffer_;
    uint16_t bufferSize_ = 0;
};

class TJPEGFileDecompressor : public TJPEGStreamDecompressor {
  public:
    using TJPEGStreamDecompressor::TJPEGStreamDecompressor;
};

// The first stream decompressor constructed, until it is destroyed.
extern TJPEGStreamDecompressor* DefaultDecompressor;

// A bitmap picture that loads JPEG data and saves JPEG data for ".jpg" names (BMP otherwise).
class TJPEGBitmap : public vcl::TBitmap {
  public:
    void SaveToFile(const std::string& fileName) override;
    void LoadFromStream(vcl::TStream& stream) override;
    void SaveToStream(vcl::TStream& stream) override;

    bool SaveAsBitmap() const { return saveAsBitmap_; }
    TJPEGStreamDecompressor* LoadDecompressor() const { return loadDecompressor_; }
    TJPEGStreamCompressor* SaveCompressor() const { return saveCompressor_; }

  private:
    bool saveAsBitmap_ = false;
    TJPEGStreamDecompressor* loadDecompressor_ = nullptr;
    TJPEGStreamCompressor* saveCompressor_ = nullptr;
};

// Registers TJPEGBitmap with TPicture for "jpg"; calling it again changes nothing.
void RegisterJPEGFormat();

// ---- templates of TJPEGBase ----

template <class F> void TJPEGBase::Call(F&& f) {
    std::jmp_buf env;
    std::jmp_buf* outer = jump_;
    jump_ = &env;
    if (setjmp(env) != 0) {
        jump_ = outer;
        std::rethrow_exception(std::exchange(pending_, nullptr));
    }
    f();
    jump_ = outer;
}

template <class F> void TJPEGBase::RunOperation(F&& f) {
    CheckNotBusy();
    busy_ = true;
    try {
        f();
    } catch (...) {
        busy_ = false;
        ResetCodec();
        throw;
    }
    busy_ = false;
}

template <class F> bool TJPEGBase::Catching(j_common_ptr cinfo, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        OwnerOf(cinfo)->pending_ = std::current_exception();
        return false;
    }
}

template <class T> T& TJPEGBase::OwnerAs(j_common_ptr cinfo) {
    T* owner = dynamic_cast<T*>(OwnerOf(cinfo));
    if (!owner) throw vcl::EInvalidCast("Invalid class typecast");
    return *owner;
}

// No object with a destructor may live in these frames when JumpOut leaves them.
template <class F> void TJPEGBase::Callback(j_common_ptr cinfo, F&& f) {
    if (!Catching(cinfo, f)) JumpOut(cinfo);
}

template <class R, class F> R TJPEGBase::CallbackResult(j_common_ptr cinfo, F&& f) {
    R result{};
    if (!Catching(cinfo, [&] { result = f(); })) JumpOut(cinfo);
    return result;
}
