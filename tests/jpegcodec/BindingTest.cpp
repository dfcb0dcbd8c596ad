// Binding libjpeg at run time: every entry is required, failures bind nothing.
#include "CodecSupport.h"

#include <jpegcodec/gxljpeg.h>

#include <gtest/gtest.h>

namespace {

std::string ConstructionFailure(const std::string& library) {
    SetJPEGLibraryFileForTesting(library);
    try {
        TJPEGFileCompressor compressor(nullptr);
    } catch (const vcl::Exception& e) {
        return e.Message();
    }
    return "";
}

// One test, since the binding is once per process: the failures first, then the real library.
TEST(JPEGLibraryBinding, FailuresBindNothingAndTheRealLibraryBindsOnce) {
    EXPECT_EQ(ConstructionFailure("/nonexistent/gxjpeg.dll"),
              "Unable to find a required dll - gxjpeg.dll");
    // An entry the codec never calls is required all the same.
    EXPECT_EQ(ConstructionFailure(STANDIN_DIR "/missing-raw/gxjpeg.dll"),
              "Unable to load function \"jpeg_write_raw_data\" from library \"gxjpeg.dll\"");
    // The first missing entry in table order is named.
    EXPECT_EQ(ConstructionFailure(STANDIN_DIR "/first-ten/gxjpeg.dll"),
              "Unable to load function \"jpeg_simple_progression\" from library \"gxjpeg.dll\"");
    EXPECT_EQ(JPEGLibraryHandle(), nullptr);
    EXPECT_EQ(JPEG.jpeg_CreateCompress, nullptr);
    EXPECT_EQ(DefaultCompressor, nullptr);

    testing_support::jpeg::UseBuiltLibrary();
    TJPEGFileCompressor first(nullptr);
    win::HMODULE handle = JPEGLibraryHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(JPEG.jpeg_std_error, nullptr);
    // Later components find the library bound, even when pointed elsewhere.
    SetJPEGLibraryFileForTesting("/nonexistent/gxjpeg.dll");
    TJPEGFileDecompressor second(nullptr);
    TJPEGFileCompressor third(&second);
    EXPECT_EQ(JPEGLibraryHandle(), handle);
}

} // namespace
