// Time from the release of Print Screen to the capture stored in place, for the running daxo.exe
// with an empty image store and with one of 10,000 stored files (hard links to one small BMP
// file); against a run of xwd and of scrot writing the whole screen to a file (each from its
// start to its end, which is all the time a user of those tools waits). A tool that is not
// installed is left out. Prints each one's median and the ratios. The main window's share of a
// capture up to idle, and Refresh, are store_bench's.
#include <tests/support/TestSupport.h>

#include <win/Messages.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

constexpr int Runs = 20, WarmUps = 2;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The program's exit status, or -1 when it could not be started.
int Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Installed(const std::string& tool) {
    return Run({"sh", "-c", "command -v " + tool + " >/dev/null"}) == 0;
}

struct Tool {
    const char* name;
    const char* extension; // scrot chooses its format by the file's extension
    std::function<std::vector<std::string>(const std::string& file)> argv;
};

// Milliseconds per run of the tool; empty when a run fails.
std::vector<double> TimeTool(const std::string& dir, const Tool& tool) {
    std::vector<double> times;
    for (int i = 0; i < WarmUps + Runs; ++i) {
        std::string file = dir + "/out" + std::to_string(i) + tool.extension;
        auto argv = tool.argv(file);
        auto start = Clock::now();
        if (Run(argv) != 0 || !fs::exists(file)) return {};
        std::chrono::duration<double, std::milli> took = Clock::now() - start;
        if (i >= WarmUps) times.push_back(took.count());
        fs::remove(file);
    }
    return times;
}

// The end of the work is the capture's name arriving in the store complete: renamed into place
// once closed, or closed after writing when it is written under its own name.
std::vector<double> TimeDaxo(const std::string& dir) {
    Program daxo(DAXO_PATH, {}, dir);
    HWND window = WaitForWindowOf(daxo.Pid(), 15s);
    if (!window || !WaitForCaptureKey(window, VK_SNAPSHOT, 5s)) {
        std::fprintf(stderr, "daxo.exe did not start or did not grab Print Screen\n");
        return {};
    }
    std::string store = dir + "/scrn-pix";
    int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, store.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        return {};
    std::vector<double> times;
    for (int i = 0; i < WarmUps + Runs; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.bmp", i);
        std::string path = store + "/" + name;
        auto start = Clock::now();
        TypeChord({"Print"});
        bool stored = false;
        alignas(inotify_event) char buffer[4096];
        while (!stored) {
            pollfd ready{watch, POLLIN, 0};
            if (poll(&ready, 1, 5000) <= 0) break;
            ssize_t n = read(watch, buffer, sizeof buffer);
            if (n <= 0) break;
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len && std::string(e->name) == name) stored = true;
                p += sizeof(inotify_event) + e->len;
            }
        }
        std::chrono::duration<double, std::milli> took = Clock::now() - start;
        if (!stored || fs::file_size(path) != 54 + 1280 * 3 * 1024) {
            std::fprintf(stderr, "capture %d was not stored in full\n", i);
            return {};
        }
        if (i >= WarmUps) times.push_back(took.count());
        fs::remove(path);
    }
    close(watch);
    win::PostMessage(window, 1028, 0, 0);
    daxo.WaitExit(10s);
    return times;
}

// A store of that many files besides the captures: hard links to one small BMP file.
void FillStore(const std::string& dir, int files) {
    fs::create_directories(dir + "/scrn-pix");
    const std::string original = dir + "/stored.bmp";
    std::vector<uint8_t> bmp(54 + 4 * 3, 0);
    bmp[0] = 'B', bmp[1] = 'M', bmp[2] = static_cast<uint8_t>(bmp.size()), bmp[10] = 54,
    bmp[14] = 40, bmp[18] = 2, bmp[22] = 2, bmp[26] = 1, bmp[28] = 24;
    WriteFileBytes(original, bmp);
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/scrn-pix/%08d.bmp", 10000000 + i);
        fs::create_hard_link(original, dir + name);
    }
}

} // namespace

int main() {
    TempDir dir, full;
    fs::create_directory(dir / "tools");
    FillStore(full.Path(), 10000);
    double daxo = Median(TimeDaxo(dir.Path())), large = Median(TimeDaxo(full.Path()));
    if (daxo <= 0 || large <= 0) return 1;
    std::printf("%-34s %8.2f ms\n", "daxo.exe (key to file)", daxo);
    std::printf("%-34s %8.2f ms   %.2fx the empty store's\n", "  with 10,000 stored files", large,
                large / daxo);

    const Tool tools[] = {
        {"xwd", ".xwd",
         [](const std::string& f) {
             return std::vector<std::string>{"xwd", "-root", "-silent", "-out", f};
         }},
        {"scrot", ".png",
         [](const std::string& f) {
             return std::vector<std::string>{"scrot", f};
         }},
    };
    for (const Tool& tool : tools) {
        if (!Installed(tool.name)) {
            std::printf("%-34s not installed\n", tool.name);
            continue;
        }
        double t = Median(TimeTool(dir / "tools", tool));
        if (t <= 0) {
            std::printf("%-34s failed\n", tool.name);
            continue;
        }
        std::printf("%-34s %8.2f ms   %.2fx daxo.exe's time\n", tool.name, t, t / daxo);
    }
    return 0;
}
