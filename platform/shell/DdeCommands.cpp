/*
 * Splits text such as [open("a.txt")][quit] into commands with their arguments. Commands loops
 * over Command, which calls Argument for each item in parentheses, and all share one cursor that
 * only moves forward. The first mismatch ends the whole parse.
 */
#include "DdeCommands.h"

#include <cctype>

namespace shell {

namespace {
class Parser {
  public:
    explicit Parser(const std::string& text) : s_(text) {}

    bool Commands(std::vector<TDdeCommand>& commands) {
        SkipBlanks();
        while (i_ < s_.size()) {
            TDdeCommand command;
            if (!Command(command)) return false;
            commands.push_back(std::move(command));
            SkipBlanks();
        }
        return true;
    }

  private:
    // The parentheses are optional: [f] and [f()] both give no arguments, while [f(,)] gives two
    // empty ones.
    bool Command(TDdeCommand& command) {
        if (!Take('[')) return false;
        SkipBlanks();
        while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) != 0))
            command.Name += s_[i_++];
        if (command.Name.empty()) return false;
        SkipBlanks();
        if (Take('(')) {
            SkipBlanks();
            if (!Take(')')) {
                do {
                    std::string arg;
                    if (!Argument(arg)) return false;
                    command.Args.push_back(std::move(arg));
                } while (Take(','));
                if (!Take(')')) return false;
            }
            SkipBlanks();
        }
        return Take(']');
    }

    // Quoted text is kept verbatim, commas and brackets included, and ends at the next quote, as
    // there is no escape. Bare text loses its trailing blanks; a quote inside it stops the
    // argument, and Command then fails.
    bool Argument(std::string& arg) {
        SkipBlanks();
        if (Take('"')) {
            size_t end = s_.find('"', i_);
            if (end == std::string::npos) return false;
            arg = s_.substr(i_, end - i_);
            i_ = end + 1;
            SkipBlanks();
            return true;
        }
        while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != ')' && s_[i_] != '"' && s_[i_] != ']')
            arg += s_[i_++];
        while (!arg.empty() && IsBlank(arg.back()))
            arg.pop_back();
        return true;
    }

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void SkipBlanks() {
        while (i_ < s_.size() && IsBlank(s_[i_]))
            ++i_;
    }
    bool Take(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    // Held by reference, so the text must outlive the parser.
    const std::string& s_;
    size_t i_ = 0;
};
} // namespace

// Parsing into a local list leaves the caller's commands untouched on failure; success replaces
// them, with an empty list for blank text.
bool ParseDdeCommands(const std::string& text, std::vector<TDdeCommand>& commands) {
    std::vector<TDdeCommand> parsed;
    if (!Parser(text).Commands(parsed)) return false;
    commands = std::move(parsed);
    return true;
}

} // namespace shell
