// The JPEG settings and how they reach the codec components.
#pragma once

class TMainForm;

// Derives the codec options of the main window's compressor and decompressor from the two
// quality settings.
void ApplyJPEGSettings(TMainForm& form);
