// Programs the tests start: no shell, the test's environment with additions, a working
// directory, optionally pipes to talk to them.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

struct ProgramOptions {
    std::map<std::string, std::string> env = {}; // set in the program's environment over the test's
    bool pipes = false;                          // standard input and output connected to the test
    bool errorsToOutput = false;                 // with pipes: standard error joins standard output
};

// A program run by a test; killed when the object goes unless it ended. The path is looked up in
// PATH when it has no slash. Raises std::runtime_error when it cannot be started.
class Program {
  public:
    // An empty cwd is the test's own.
    Program(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
            const ProgramOptions& options = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // The exit status (128 + the signal when a signal ended it), or -1 when it has not ended
    // within the time.
    int WaitExit(std::chrono::milliseconds timeout);
    // Ends it at once, as a crash does, and waits for it.
    void Kill();

    // With pipes. Send writes to its standard input (false once it is gone); CloseInput gives it
    // the end of its input.
    bool Send(const std::string& text);
    void CloseInput();
    // The next line of its output without the line end; false when none came within the time or
    // the output ended.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout);
    // Everything it writes until it closes its output.
    std::string ReadAll();

  private:
    bool Fill(std::chrono::milliseconds timeout);
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
    int input_ = -1, output_ = -1;
    std::string buffered_;
};

// What a program run to its end left.
struct Finished {
    int status = -1; // as Program::WaitExit gives it
    std::string output;
};
// Runs argv[0] with the rest as its arguments, its standard input empty, to its end (killed
// after a minute) and collects its standard output.
Finished RunToEnd(const std::vector<std::string>& argv, const std::string& cwd = "",
                  ProgramOptions options = {});

} // namespace testing_support
