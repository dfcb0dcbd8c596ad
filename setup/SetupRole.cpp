#include "SetupRole.h"

#include <vcl/SysUtils.h>

TSetupRole SetupRoleOf(const std::string& programPath) {
    std::string name = vcl::ExtractFileName(programPath);
    if (vcl::SameText(name, "SETUP.EXE")) return srInstall;
    if (vcl::SameText(name, "UNINST.EXE")) return srUninstall;
    return srNone;
}
