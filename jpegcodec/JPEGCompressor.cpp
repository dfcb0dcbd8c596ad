#include "gxljpeg.h"

#include "PixelRows.h"

#include <vcl/SysUtils.h>

#include <new>

TJPEGStreamCompressor* DefaultCompressor = nullptr;

namespace {
const char* const NoStreamText = "No stream is attached to the JPEG codec";
} // namespace

// ---- TJPEGCompressor ----

TJPEGCompressor::TJPEGCompressor(vcl::TComponent* owner) : TJPEGBase(owner) {
    CreateCodecStruct(ErrorManager());
    InstallProgressMonitor();
    jpeg_compress_struct& info = CompressInfo();
    // The defaults derive the colour space from the input, so it is set first.
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    Call([&info] { JPEG.jpeg_set_defaults(&info); });
    for (size_t i = 0; i < 2; ++i) {
        standardTables_[i] = *info.dc_huff_tbl_ptrs[i];
        standardTables_[2 + i] = *info.ac_huff_tbl_ptrs[i];
    }
    dest_.init_destination = InitDestinationHook;
    dest_.empty_output_buffer = EmptyOutputBufferHook;
    dest_.term_destination = TermDestinationHook;
    info.dest = &dest_;
    SetQuality(75);
}

TJPEGCompressor::~TJPEGCompressor() = default;

void TJPEGCompressor::CreateCodecStruct(jpeg_error_mgr* err) {
    jpeg_compress_struct& info = CompressInfo();
    info.err = err;
    info.client_data = static_cast<TJPEGBase*>(this);
    CInfo = reinterpret_cast<j_common_ptr>(&info);
    Call([&info] { jpeg_create_compress(&info); });
}

void TJPEGCompressor::SetComment(const std::string& comment) {
    comment_ = comment.substr(0, 255);
}

void TJPEGCompressor::SetQuality(int16_t value) {
    RunOperation([&] {
        quality_ = value;
        // Baseline tables: every quantizer value stays at most 255.
        Call([this, value] { JPEG.jpeg_set_quality(&CompressInfo(), value, TRUE); });
    });
}

void TJPEGCompressor::SetColorSpace(J_COLOR_SPACE space) {
    RunOperation(
        [&] { Call([this, space] { JPEG.jpeg_set_colorspace(&CompressInfo(), space); }); });
}

void TJPEGCompressor::RestoreSettings() {
    jpeg_compress_struct& info = CompressInfo();
    info.optimize_coding = optimizeCoding_;
    info.restart_interval = restartInterval_;
    for (size_t i = 0; i < 2; ++i) {
        *info.dc_huff_tbl_ptrs[i] = standardTables_[i];
        *info.ac_huff_tbl_ptrs[i] = standardTables_[2 + i];
    }
}

void TJPEGCompressor::WriteMarker(int marker, const std::string& data) {
    if (data.size() > 65533) throw vcl::Exception(LibraryMessage(JERR_BAD_LENGTH));
    Call([&] {
        JPEG.jpeg_write_marker(&CompressInfo(), marker,
                               reinterpret_cast<const JOCTET*>(data.data()),
                               static_cast<unsigned>(data.size()));
    });
}

void TJPEGCompressor::CompressBitmap(const vcl::TBitmap& bitmap) {
    RunOperation([&] {
        jpeg_compress_struct& info = CompressInfo();
        TBGRRowReader reader(bitmap); // refuses a depth it cannot read before anything is written
        info.image_width = static_cast<JDIMENSION>(bitmap.Width());
        info.image_height = static_cast<JDIMENSION>(bitmap.Height());
        info.input_components = reader.Components();
        info.in_color_space = reader.ColorSpace();
        J_COLOR_SPACE space = grayscale_ ? JCS_GRAYSCALE : JCS_YCbCr;
        Call([&] { JPEG.jpeg_set_colorspace(&info, space); });

        if (progressive_) {
            Call([&] { JPEG.jpeg_simple_progression(&info); });
        } else {
            // Sequential again even after a progressive compression.
            info.scan_info = nullptr;
            info.num_scans = 0;
        }
        RestoreSettings();
        if (!writeAllTables_) Call([&] { JPEG.jpeg_suppress_tables(&info, TRUE); });
        // Cleared before the start, so that a request from OnWriteMarkers is not lost.
        AbortRequested = false;
        Call([&] { JPEG.jpeg_start_compress(&info, writeAllTables_); });
        if (!comment_.empty()) WriteMarker(JPEG_COM, comment_);
        if (OnWriteMarkers) OnWriteMarkers(this);
        CheckAbortRequested();

        while (info.next_scanline < info.image_height) {
            // The library only reads the rows it is given.
            JSAMPROW rows[1] = {
                const_cast<JSAMPROW>(reader.Row(static_cast<int>(info.next_scanline)))};
            Call([&] { JPEG.jpeg_write_scanlines(&info, rows, 1); });
            CheckAbortRequested();
        }
        // The final report reads 100 percent.
        info.progress->pass_counter = 0;
        info.progress->completed_passes = info.progress->total_passes;
        ProgressMonitor();
        Call([&] { JPEG.jpeg_finish_compress(&info); });
    });
}

void TJPEGCompressor::InitDestinationHook(j_compress_ptr cinfo) {
    auto c = reinterpret_cast<j_common_ptr>(cinfo);
    Callback(c, [c] { OwnerAs<TJPEGCompressor>(c).InitDestination(); });
}

boolean TJPEGCompressor::EmptyOutputBufferHook(j_compress_ptr cinfo) {
    auto c = reinterpret_cast<j_common_ptr>(cinfo);
    return CallbackResult<boolean>(
        c, [c]() -> boolean { return OwnerAs<TJPEGCompressor>(c).EmptyOutputBuffer(); });
}

void TJPEGCompressor::TermDestinationHook(j_compress_ptr cinfo) {
    auto c = reinterpret_cast<j_common_ptr>(cinfo);
    Callback(c, [c] { OwnerAs<TJPEGCompressor>(c).TermDestination(); });
}

// ---- TJPEGStreamCompressor ----

TJPEGStreamCompressor::TJPEGStreamCompressor(vcl::TComponent* owner) : TJPEGCompressor(owner) {
    SetBufferSize(4096);
    if (!DefaultCompressor) DefaultCompressor = this;
}

TJPEGStreamCompressor::~TJPEGStreamCompressor() {
    if (DefaultCompressor == this) DefaultCompressor = nullptr;
}

void TJPEGStreamCompressor::SetBufferSize(uint16_t size) {
    const char* inUse = "Cannot change buffer size while buffer is in use";
    if (buffer_ && (Busy() || FreeInBuffer() != bufferSize_)) throw vcl::Exception(inUse);
    if (size == 0) throw vcl::Exception("Invalid buffer size 0");
    buffer_.reset();
    bufferSize_ = size;
    buffer_.reset(new (std::nothrow) uint8_t[size]);
    if (!buffer_) throw vcl::EOutOfMemory();
    SetNextOutputByte(buffer_.get());
    SetFreeInBuffer(bufferSize_);
}

void TJPEGStreamCompressor::CompressBitmapToStream(const vcl::TBitmap& bitmap,
                                                   vcl::TStream& stream) {
    // A nested call must not swap the stream under a running compression.
    CheckNotBusy();
    AttachStream(&stream);
    try {
        CompressBitmap(bitmap);
    } catch (...) {
        DetachStream();
        throw;
    }
    DetachStream();
}

void TJPEGStreamCompressor::InitDestination() {
    if (!stream_) throw vcl::Exception(NoStreamText);
    if (!buffer_) throw vcl::EOutOfMemory();
    SetNextOutputByte(buffer_.get());
    SetFreeInBuffer(bufferSize_);
}

void TJPEGStreamCompressor::WriteBuffered(size_t count) {
    if (!stream_) throw vcl::Exception(NoStreamText);
    if (stream_->Write(buffer_.get(), count) < count) throw vcl::EWriteError("Stream write error");
    SetNextOutputByte(buffer_.get());
    SetFreeInBuffer(bufferSize_);
}

bool TJPEGStreamCompressor::EmptyOutputBuffer() {
    WriteBuffered(bufferSize_);
    return true;
}

void TJPEGStreamCompressor::TermDestination() {
    WriteBuffered(bufferSize_ - FreeInBuffer());
}

// ---- TJPEGFileCompressor ----

void TJPEGFileCompressor::CompressBitmapToFile(const vcl::TBitmap& bitmap,
                                               const std::string& fileName) {
    CheckNotBusy();
    // Written beside the target and renamed over it only when complete and closed.
    vcl::TReplacingFileStream file(fileName);
    CompressBitmapToStream(bitmap, file);
    file.Commit();
}
