// The component library's DDE client conversation. The one server on this desktop is Program
// Manager ("ProgMan"), which runs in the process (ProgMan.h); a conversation with any other
// service cannot be opened.
#pragma once

#include <vcl/Components.h>

#include <string>

namespace shell {

enum TDataMode { ddeAutomatic, ddeManual };

class TDdeClientConv : public vcl::TComponent {
  public:
    explicit TDdeClientConv(vcl::TComponent* owner);

    std::string DdeService;
    std::string DdeTopic;
    TDataMode ConnectMode = ddeManual;

    bool OpenLink();
    void CloseLink();
    // Hands the command text (up to its zero) to the server; nothing is sent without an open
    // conversation. The server's answer is the result, whether or not the caller waits for it.
    bool ExecuteMacro(const char* command, bool waitFlg);

  private:
    bool connected_ = false;
};

} // namespace shell
