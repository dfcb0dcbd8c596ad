// libjpeg, loaded at run time from "gxjpeg.dll" and bound by name; the program never links it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include <win/Library.h>

// The header's creation macros would call the linked library; ours go through the binding.
#undef jpeg_create_compress
#undef jpeg_create_decompress

// The 40 entries, in the order they are bound.
#define ZELVANE_JPEG_ENTRIES(X)                                                                    \
    X(jpeg_CreateCompress)                                                                         \
    X(jpeg_CreateDecompress)                                                                       \
    X(jpeg_destroy_compress)                                                                       \
    X(jpeg_destroy_decompress)                                                                     \
    X(jpeg_set_defaults)                                                                           \
    X(jpeg_set_colorspace)                                                                         \
    X(jpeg_default_colorspace)                                                                     \
    X(jpeg_set_quality)                                                                            \
    X(jpeg_set_linear_quality)                                                                     \
    X(jpeg_add_quant_table)                                                                        \
    X(jpeg_simple_progression)                                                                     \
    X(jpeg_suppress_tables)                                                                        \
    X(jpeg_start_compress)                                                                         \
    X(jpeg_finish_compress)                                                                        \
    X(jpeg_write_marker)                                                                           \
    X(jpeg_write_tables)                                                                           \
    X(jpeg_new_colormap)                                                                           \
    X(jpeg_calc_output_dimensions)                                                                 \
    X(jpeg_set_marker_processor)                                                                   \
    X(jpeg_abort_compress)                                                                         \
    X(jpeg_abort_decompress)                                                                       \
    X(jpeg_abort)                                                                                  \
    X(jpeg_destroy)                                                                                \
    X(jpeg_quality_scaling)                                                                        \
    X(jpeg_alloc_quant_table)                                                                      \
    X(jpeg_alloc_huff_table)                                                                       \
    X(jpeg_write_scanlines)                                                                        \
    X(jpeg_write_raw_data)                                                                         \
    X(jpeg_read_header)                                                                            \
    X(jpeg_start_decompress)                                                                       \
    X(jpeg_read_scanlines)                                                                         \
    X(jpeg_finish_decompress)                                                                      \
    X(jpeg_read_raw_data)                                                                          \
    X(jpeg_has_multiple_scans)                                                                     \
    X(jpeg_start_output)                                                                           \
    X(jpeg_finish_output)                                                                          \
    X(jpeg_input_complete)                                                                         \
    X(jpeg_consume_input)                                                                          \
    X(jpeg_resync_to_restart)                                                                      \
    X(jpeg_std_error)

// Entry pointers, each under its entry's name; all nullptr until the whole table is bound.
struct TJPEGEntries {
#define ZELVANE_JPEG_ENTRY_FIELD(name) decltype(&::name) name = nullptr;
    ZELVANE_JPEG_ENTRIES(ZELVANE_JPEG_ENTRY_FIELD)
#undef ZELVANE_JPEG_ENTRY_FIELD
};
extern TJPEGEntries JPEG;

extern const char* const JPEGLibraryName; // "gxjpeg.dll"

// Loads and binds the library unless that has happened; raises vcl::Exception on failure, and
// then nothing is bound.
void LoadJPEGLibrary();
// The entry's address; a missing entry raises vcl::Exception.
void* GetJPEGProc(win::HMODULE handle, const std::string& name);
// The process-exit step: frees the library, or leaves that to the last codec object still alive.
void FreeJPEGLibrary();
win::HMODULE JPEGLibraryHandle();

// Codec objects count themselves, so the library outlives the last of them.
void JPEGCodecCreated();
void JPEGCodecDestroyed();

// Tests and benchmarks point the binding at another file (a path, or a bare name to search for).
void SetJPEGLibraryFileForTesting(const std::string& fileName);

// The creation calls with this library's interface version and record sizes.
void jpeg_create_compress(j_compress_ptr cinfo);
void jpeg_create_decompress(j_decompress_ptr cinfo);
