#include "gxljpeg.h"

#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>

#include <cmath>
#include <cstdlib>

TJPEGBase::TJPEGBase(vcl::TComponent* owner) : vcl::TComponent(owner) {
    LoadJPEGLibrary();
    JPEGCodecCreated();
    JPEG.jpeg_std_error(&err_);
    err_.error_exit = ErrorExitHook;
    err_.emit_message = EmitMessageHook;
}

TJPEGBase::~TJPEGBase() {
    if (CInfo) {
        try {
            Call([this] { JPEG.jpeg_destroy(CInfo); });
        } catch (...) {
            // Nothing to report from a destructor; the library object is gone either way.
        }
    }
    JPEGCodecDestroyed();
}

void TJPEGBase::InstallProgressMonitor() {
    // After the create call, which clears the record's progress field.
    progress_ = jpeg_progress_mgr{};
    progress_.progress_monitor = ProgressMonitorHook;
    CInfo->progress = &progress_;
}

int16_t TJPEGBase::PercentDone() const {
    if (progress_.total_passes <= 0) return 0;
    double pass = progress_.pass_limit > 0
                      ? static_cast<double>(progress_.pass_counter) / progress_.pass_limit
                      : 0.0;
    // nearbyint rounds a half to the even neighbour.
    double percent = (progress_.completed_passes + pass) / progress_.total_passes * 100.0;
    return static_cast<int16_t>(std::nearbyint(percent));
}

void TJPEGBase::AbortCodec() {
    if (InProgressCallback || busy_) {
        // Inside a library call the object must not be torn down under the library's feet; the
        // row loop stops after the current call, a row group at most.
        AbortRequested = true;
        return;
    }
    ResetCodec();
}

void TJPEGBase::ResetCodec() noexcept {
    // Without a memory manager the create call failed and there is nothing to abort.
    if (!CInfo || !CInfo->mem) return;
    InAbort = true;
    try {
        Call([this] { JPEG.jpeg_abort(CInfo); });
    } catch (...) {
        // The object is in its start state whatever jpeg_abort reported.
    }
    InAbort = false;
}

void TJPEGBase::CheckNotBusy() const {
    if (busy_) throw EJPEGBusy();
}

void TJPEGBase::CheckAbortRequested() const {
    if (AbortRequested) throw vcl::Exception("User Interrupt");
}

std::string TJPEGBase::LibraryMessage(int code) {
    char text[JMSG_LENGTH_MAX] = {};
    err_.msg_code = code;
    err_.format_message(CInfo, text);
    return text;
}

namespace {
// The library's errors that say a datastream is damaged. The others tell of the program or the
// machine (its state, memory, temporary files) or of valid data the library does not support
// (12-bit samples, lossless coding, sizes above its limit), and prove nothing about a file.
bool IsDataError(int code) {
    switch (code) {
    case JERR_BAD_COMPONENT_ID:
    case JERR_BAD_DCT_COEF:
    case JERR_BAD_HUFF_TABLE:
    case JERR_BAD_J_COLORSPACE:
    case JERR_BAD_LENGTH:
    case JERR_BAD_MCU_SIZE:
    case JERR_BAD_PROGRESSION:
    case JERR_BAD_SAMPLING:
    case JERR_COMPONENT_COUNT:
    case JERR_DAC_INDEX:
    case JERR_DAC_VALUE:
    case JERR_DHT_INDEX:
    case JERR_DQT_INDEX:
    case JERR_EMPTY_IMAGE:
    case JERR_EOI_EXPECTED:
    case JERR_HUFF_CLEN_OVERFLOW:
    case JERR_HUFF_MISSING_CODE:
    case JERR_INPUT_EMPTY:
    case JERR_INPUT_EOF:
    case JERR_MISMATCHED_QUANT_TABLE:
    case JERR_NO_HUFF_TABLE:
    case JERR_NO_IMAGE:
    case JERR_NO_QUANT_TABLE:
    case JERR_NO_SOI:
    case JERR_SOF_DUPLICATE:
    case JERR_SOF_NO_SOS:
    case JERR_SOI_DUPLICATE:
    case JERR_SOS_NO_SOF:
    case JERR_UNKNOWN_MARKER:
        return true;
    default:
        return false;
    }
}
} // namespace

void TJPEGBase::ErrorExit() {
    char text[JMSG_LENGTH_MAX] = {};
    err_.format_message(CInfo, text);
    std::string message = std::string(text).substr(0, 255);
    // Memory the library could not get says nothing about the image being decoded.
    if (err_.msg_code == JERR_OUT_OF_MEMORY) throw vcl::EOutOfMemory(message);
    if (CInfo->is_decompressor && IsDataError(err_.msg_code)) throw EInvalidJPEG(message);
    throw vcl::Exception(message);
}

void TJPEGBase::EmitMessage(int msgLevel) {
    bool show;
    if (msgLevel < 0) {
        show = err_.num_warnings == 0 || err_.trace_level >= 3;
        ++err_.num_warnings;
    } else {
        show = err_.trace_level >= msgLevel;
    }
    if (!show) return;
    char text[JMSG_LENGTH_MAX] = {};
    err_.format_message(CInfo, text);
    if (OnWarning)
        OnWarning(text);
    else
        vcl::MessageDlg(text, vcl::mtWarning, vcl::mbOK, 0);
}

void TJPEGBase::ProgressMonitor() {
    if (!OnProgressReport) return;
    InProgressCallback = true;
    try {
        OnProgressReport(this);
    } catch (...) {
        InProgressCallback = false;
        throw;
    }
    InProgressCallback = false;
}

TJPEGBase* TJPEGBase::OwnerOf(j_common_ptr cinfo) {
    auto* owner = static_cast<TJPEGBase*>(cinfo->client_data);
    // Every record is ours and carries its component; anything else is past saving.
    if (!owner) std::abort();
    return owner;
}

void TJPEGBase::JumpOut(j_common_ptr cinfo) {
    TJPEGBase* owner = OwnerOf(cinfo);
    if (!owner->jump_) std::abort();
    std::longjmp(*owner->jump_, 1);
}

void TJPEGBase::ErrorExitHook(j_common_ptr cinfo) {
    // A failure reported while jpeg_abort runs is ignored: the object is being reset anyway.
    if (OwnerOf(cinfo)->InAbort) return;
    Callback(cinfo, [cinfo] { OwnerOf(cinfo)->ErrorExit(); });
}

void TJPEGBase::EmitMessageHook(j_common_ptr cinfo, int msgLevel) {
    Callback(cinfo, [cinfo, msgLevel] { OwnerOf(cinfo)->EmitMessage(msgLevel); });
}

void TJPEGBase::ProgressMonitorHook(j_common_ptr cinfo) {
    Callback(cinfo, [cinfo] { OwnerOf(cinfo)->ProgressMonitor(); });
}
