/*
 * Starts a child with posix_spawnp and follows it to its end. The constructor wires the optional
 * pipes; output then gathers in one buffer that line-wise and whole reads share, so what one
 * leaves the other finds. waitpid hands out an exit status only once, so ended_ and status_ keep
 * it, and both places that wait check ended_ first. RunToEnd shows the full order: start, close
 * the input, read to the end, wait.
 */
#include "Program.h"

#include "WaitUntil.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {
// The test's environment with the additions in place of the variables they name.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& additions) {
    // With A=1 and B=2 inherited and B=3 added, the result is A=1, B=3: the old B is left out
    // rather than followed by a second one.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!additions.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : additions)
        env.push_back(name + "=" + value);
    return env;
}

// The pointers lead into the strings, so these must outlive the result and stay unchanged. The
// null at the end marks where exec stops reading.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A child ended by SIGKILL (9) gives 128 + 9 = 137, the number a shell would report.
int ExitStatus(int waited) {
    return WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
}

// Both ends close on exec, so that no other child holds them open; the child's own copies are
// made by dup2, which clears that.
void Pipe(int fds[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}
} // namespace

Program::Program(const std::string& path, const std::vector<std::string>& args,
                 const std::string& cwd, const ProgramOptions& options) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = EnvironmentWith(options.env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child changes directory before it executes the program, so a relative path with a slash
    // is looked up from cwd.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (options.pipes) {
        Pipe(in);
        Pipe(out);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (options.errorsToOutput) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    }
    // The pointer arrays are temporaries that live until the call returns; argv and env hold the
    // text behind them.
    int rc = ::posix_spawnp(&pid_, path.c_str(), &actions, nullptr, Pointers(argv).data(),
                            Pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must go here: while this process held out[1], reading the output would
    // never meet its end.
    if (options.pipes) {
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    // posix_spawnp returns the error number instead of setting errno. A constructor that throws
    // gets no destructor call, so the remaining pipe ends are closed by hand.
    if (rc != 0) {
        pid_ = -1;
        CloseInput();
        if (output_ >= 0) ::close(output_);
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(rc));
    }
}

Program::~Program() {
    if (!ended_ && pid_ > 0) Kill();
    CloseInput();
    if (output_ >= 0) ::close(output_);
}

bool Program::Running() {
    if (ended_) return false;
    int status;
    // With WNOHANG, waitpid returns 0 while the child still runs.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        status_ = ExitStatus(status);
        return false;
    }
    return true;
}

int Program::WaitExit(std::chrono::milliseconds timeout) {
    WaitUntil([this] { return !Running(); }, timeout);
    return ended_ ? status_ : -1;
}

void Program::Kill() {
    if (ended_) return;
    ::kill(pid_, SIGKILL);
    int status;
    if (::waitpid(pid_, &status, 0) == pid_) {
        ended_ = true;
        status_ = ExitStatus(status);
    }
}

// A partial write counts as failure, as does a closed or never opened input.
bool Program::Send(const std::string& text) {
    return input_ >= 0 &&
           ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void Program::CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

// Adds at most one chunk to the buffer. False means no output within the time, its end, or no pipe
// at all; a negative timeout waits without limit.
bool Program::Fill(std::chrono::milliseconds timeout) {
    pollfd fd{output_, POLLIN, 0};
    if (output_ < 0 || ::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char chunk[4096];
    ssize_t n = ::read(output_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffered_.append(chunk, static_cast<size_t>(n));
    return true;
}

bool Program::ReadLine(std::string& line, std::chrono::milliseconds timeout) {
    // One deadline covers all the reads, so a program that trickles out text without a line end
    // can't stretch the wait.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The buffer comes first, as one chunk may hold several lines: "ab\ncd" yields "ab" and
        // keeps "cd" for the next call.
        size_t eol = buffered_.find('\n');
        if (eol != std::string::npos) {
            line = buffered_.substr(0, eol);
            buffered_.erase(0, eol + 1);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Fill(left)) return false;
    }
}

std::string Program::ReadAll() {
    while (Fill(std::chrono::milliseconds(-1))) {
    }
    std::string all;
    all.swap(buffered_);
    return all;
}

Finished RunToEnd(const std::vector<std::string>& argv, const std::string& cwd,
                  ProgramOptions options) {
    options.pipes = true;
    Program program(argv.at(0), {argv.begin() + 1, argv.end()}, cwd, options);
    program.CloseInput();
    Finished finished;
    // Read before waiting: a child whose output fills the pipe blocks in its write and would not
    // exit until someone reads.
    finished.output = program.ReadAll();
    finished.status = program.WaitExit(std::chrono::minutes(1));
    if (finished.status < 0) {
        program.Kill();
        // Kill has already stored the status, so no time is needed; it reads 137 if the signal
        // ended the program.
        finished.status = program.WaitExit(std::chrono::milliseconds(0));
    }
    return finished;
}

} // namespace testing_support
