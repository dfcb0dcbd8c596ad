/*
 * Opens a conversation only when the service name is ProgMan, in any letter case, and passes
 * commands to ProgramManager() while it is open; DdeTopic is not checked.
 */
#include "DdeMan.h"

#include "ProgMan.h"

#include <vcl/SysUtils.h>

namespace shell {

TDdeClientConv::TDdeClientConv(vcl::TComponent* owner) : TComponent(owner) {}

bool TDdeClientConv::OpenLink() {
    connected_ = vcl::SameText(DdeService, "ProgMan");
    return connected_;
}

void TDdeClientConv::CloseLink() {
    connected_ = false;
}

bool TDdeClientConv::ExecuteMacro(const char* command, bool) {
    if (!connected_ || !command) return false;
    return ProgramManager().Execute(command);
}

} // namespace shell
