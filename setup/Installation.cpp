#include "Installation.h"

const std::vector<TSetFile> ProgramFiles = {
    {"daxo.ex_", "daxo.exe", true},      {"daxosprt.dl_", "daxosprt.dll", true},
    {"gxjpeg.dl_", "gxjpeg.dll", true},  {"daxo.hlp", "daxo.hlp", false},
    {"readme.txt", "readme.txt", false}, {"setup.exe", "uninst.exe", true},
};

const std::vector<const char*> ProgramDataFiles = {"daxocnfg.dat", "daxonote.txt", "IMGLIST.TXT"};

const char* const ImageStoreName = "scrn-pix";
