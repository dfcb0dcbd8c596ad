/*
 * Answers dialogs from one queue shared by message and input boxes, so answers must be queued in
 * the order the questions come. Each question is recorded first, then the one-time action runs,
 * then the answer is taken; the action can therefore still queue that answer.
 */
#include "ScriptedDialogs.h"

#include <utility>

namespace testing_support {

TScriptedDialogs::TScriptedDialogs() {
    vcl::SetDialogBackend(this);
}
TScriptedDialogs::~TScriptedDialogs() {
    vcl::SetDialogBackend(nullptr);
}

void TScriptedDialogs::Asking() {
    // Cleared before the call, so a question asked by the action doesn't start it again.
    if (during_) std::exchange(during_, nullptr)();
}

int TScriptedDialogs::MessageDlg(const std::string& msg, vcl::TMsgDlgType type,
                                 vcl::TMsgDlgButtons buttons) {
    asked_.push_back({"message", msg, type, buttons});
    Asking();
    if (next_ >= answers_.size()) return vcl::mrCancel;
    return answers_[next_++].result;
}

bool TScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                  std::string& value, vcl::TInputKind, size_t maxLength) {
    asked_.push_back({"input", caption + "|" + prompt, vcl::mtCustom, 0});
    Asking();
    if (next_ >= answers_.size()) return false;
    const struct Answer& a = answers_[next_++];
    // As typed into a field of that room.
    if (a.accepted) value = a.value.substr(0, maxLength);
    return a.accepted;
}

} // namespace testing_support
