// The dialog backend of the tests: message and input boxes answered by a script.
#pragma once

#include <vcl/Dialogs.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Answers in the order given and records what was asked. An unexpected question (none left)
// answers mrCancel / false and is recorded too.
class TScriptedDialogs : public vcl::TDialogBackend {
  public:
    struct Asked {
        std::string kind; // "message" or "input"
        std::string text; // message, or caption + "|" + prompt, as shown (UTF-8)
        vcl::TMsgDlgType type = vcl::mtCustom;
        vcl::TMsgDlgButtons buttons = 0;
    };
    struct Answer {
        int result = vcl::mrOk; // for messages
        bool accepted = true;   // for inputs
        std::string value;      // for inputs
    };
    TScriptedDialogs();           // installs itself
    ~TScriptedDialogs() override; // restores the Qt backend
    void Answer(int result) { answers_.push_back({result, true, {}}); }
    void AnswerInput(std::string value) { answers_.push_back({vcl::mrOk, true, std::move(value)}); }
    void CancelInput() { answers_.push_back({vcl::mrCancel, false, {}}); }
    // Runs the action while the next question is open, before it is answered: a command that
    // arrives meanwhile.
    void DuringNextQuestion(std::function<void()> action) { during_ = std::move(action); }
    const std::vector<Asked>& History() const { return asked_; }
    size_t Pending() const { return answers_.size() - next_; }

    int MessageDlg(const std::string& msg, vcl::TMsgDlgType type,
                   vcl::TMsgDlgButtons buttons) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                    vcl::TInputKind kind, size_t maxLength) override;

  private:
    void Asking();
    std::vector<struct Answer> answers_;
    size_t next_ = 0;
    std::function<void()> during_;
    std::vector<Asked> asked_;
};

} // namespace testing_support
