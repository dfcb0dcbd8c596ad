#include "Jpegset.h"

#include "Config.h"
#include "Main.h"

void ApplyJPEGSettings(TMainForm& form) {
    const uint8_t d = Settings.DecompressionQuality;
    TJPEGFileDecompressor& decompressor = *form.JPEGFileDecompressor1;
    if (d <= 30) {
        decompressor.SetDCTMethod(JDCT_IFAST);
        decompressor.SetDitherMode(JDITHER_NONE);
    } else if (d < 70) {
        decompressor.SetDCTMethod(JDCT_ISLOW);
        decompressor.SetDitherMode(JDITHER_ORDERED);
    } else {
        decompressor.SetDCTMethod(JDCT_FLOAT);
        decompressor.SetDitherMode(JDITHER_FS);
    }
    decompressor.SetTwoPassQuantize(d > 40);
    decompressor.SetDoBlockSmoothing(d > 45);
    decompressor.SetDoFancyUpSampling(d > 50);

    const uint8_t c = Settings.CompressionQuality;
    TJPEGFileCompressor& compressor = *form.JPEGFileCompressor1;
    compressor.SetDCTMethod(c <= 30 ? JDCT_IFAST : c <= 69 ? JDCT_ISLOW : JDCT_FLOAT);
    compressor.SetOptimizeCoding(c >= 96);
}
