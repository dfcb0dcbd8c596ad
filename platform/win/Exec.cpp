#include "Exec.h"

#include "FileNames.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace win {

namespace {
bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}
} // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    for (const std::string& dir : {std::string("./"), ProgramDirectory()}) {
        if (auto path = FindInDirectory(dir, name); path && IsExecutableFile(*path)) return *path;
    }
    const char* pathEnv = std::getenv("PATH");
    std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = end > start ? path.substr(start, end - start) : std::string(".");
        std::string candidate = dir + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

unsigned ExecProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return WINEXEC_FILE_NOT_FOUND;
    std::string program = FindProgram(argv[0]);
    if (program.empty()) return WINEXEC_FILE_NOT_FOUND;

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // A grandchild runs the program, so nothing is left for us to reap; a close-on-exec pipe
    // tells whether its exec went through. Only async-signal-safe calls happen after fork.
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) return WINEXEC_OUT_OF_MEMORY;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        return WINEXEC_OUT_OF_MEMORY;
    }
    if (child == 0) {
        ::close(pipefd[0]);
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::setsid();
            ::execve(program.c_str(), args.data(), environ);
            int err = errno;
            ssize_t ignored = ::write(pipefd[1], &err, sizeof err);
            (void)ignored;
            ::_exit(127);
        }
        if (grandchild < 0) {
            int err = ENOMEM;
            ssize_t ignored = ::write(pipefd[1], &err, sizeof err);
            (void)ignored;
        }
        ::_exit(0);
    }
    ::close(pipefd[1]);
    int status;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(pipefd[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(pipefd[0]);
    if (n <= 0) return 33;
    if (err == ENOMEM) return WINEXEC_OUT_OF_MEMORY;
    if (err == EACCES) return WINEXEC_ACCESS_DENIED;
    return WINEXEC_FILE_NOT_FOUND;
}

unsigned WinExec(const std::string& commandLine, int /*show*/) {
    return ExecProgram(SplitCommandLine(commandLine));
}

} // namespace win
