// What an installation consists of: the files expanded from the installation set into the
// installation directory, and what the capture program itself makes there.
#pragma once

#include <vector>

struct TSetFile {
    const char* Source; // in the installation set
    const char* Target; // in the installation directory
    bool Required;      // the program does not run (or cannot be removed) without it
};

// The set's files in the order of copying; the 3-D controls library goes elsewhere.
extern const std::vector<TSetFile> ProgramFiles;
// The capture program's own files beside it: settings, notes and the image list report.
extern const std::vector<const char*> ProgramDataFiles;
// The image store, with every stored image.
extern const char* const ImageStoreName;
