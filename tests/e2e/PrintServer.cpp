#include "PrintServer.h"

#include <cups/cups.h>

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
constexpr const char* Cupsd = "/usr/sbin/cupsd";
constexpr const char* Backend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* Driver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

http_t* Connect(const std::string& socket) {
    return httpConnect2(socket.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 2000,
                        nullptr);
}
} // namespace

TPrintServer::TPrintServer() : socket_(dir_ / "cups.sock") {
    if (!Start() && cupsd_) {
        ::kill(cupsd_->Pid(), SIGTERM);
        cupsd_->WaitExit(5s);
    }
}

TPrintServer::~TPrintServer() {
    if (!cupsd_) return;
    ::kill(cupsd_->Pid(), SIGTERM);
    cupsd_->WaitExit(10s);
}

bool TPrintServer::Start() {
    for (const char* needed : {Cupsd, Backend, Driver})
        if (!fs::exists(needed)) {
            failure_ = std::string(needed) + " is not installed (tools/install-deps)";
            return false;
        }
    const std::string dir = dir_.Path();
    for (const char* sub : {"spool", "tmp", "cache", "state"})
        fs::create_directory(dir_ / sub);
    // The server runs as whoever runs the test; as root it takes root as its system group.
    const passwd* user = ::getpwuid(::getuid());
    const group* primary = user ? ::getgrgid(user->pw_gid) : nullptr;
    if (!user || !primary) {
        failure_ = "the user running the test has no name";
        return false;
    }
    std::string files = "ServerRoot " + dir + "\nRequestRoot " + dir + "/spool\nTempDir " + dir +
                        "/tmp\nCacheDir " + dir + "/cache\nStateDir " + dir + "/state\nErrorLog " +
                        dir + "/error_log\nAccessLog " + dir + "/access_log\nPageLog " + dir +
                        "/page_log\nPrintcap " + dir + "/printcap\nSystemGroup " +
                        primary->gr_name + "\n";
    if (::getuid() != 0)
        files += std::string("User ") + user->pw_name + "\nGroup " + primary->gr_name + "\n";
    Write(dir_ / "cups-files.conf", files);
    Write(dir_ / "cupsd.conf", "Listen " + socket_ +
                                   "\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
                                   "DefaultAuthType None\nLogLevel warn\n"
                                   "<Location />\nOrder Allow,Deny\n</Location>\n"
                                   "<Policy default>\nJobPrivateAccess all\n"
                                   "JobPrivateValues none\nSubscriptionPrivateAccess all\n"
                                   "SubscriptionPrivateValues none\n<Limit All>\nOrder Allow,Deny\n"
                                   "</Limit>\n</Policy>\n");
    cupsd_ = std::make_unique<testing_support::Program>(
        Cupsd,
        std::vector<std::string>{"-f", "-c", dir_ / "cupsd.conf", "-s", dir_ / "cups-files.conf"},
        dir);
    const bool answering = testing_support::WaitUntil(
        [&] {
            if (!cupsd_->Running()) return true;
            http_t* http = Connect(socket_);
            if (http) httpClose(http);
            return http != nullptr;
        },
        10s);
    if (!answering || !cupsd_->Running()) {
        failure_ = "cupsd did not start: " + testing_support::ReadFileText(dir_ / "error_log");
        return false;
    }
    // The queue's own paper is Letter, where PDF files here take A4.
    std::string driver = testing_support::ReadFileText(Driver);
    for (const char* key : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"}) {
        const std::string line = std::string("*Default") + key + ": ";
        if (size_t at = driver.find(line + "A4"); at != std::string::npos)
            driver.replace(at, line.size() + 2, line + "Letter");
    }
    Write(dir_ / "queue.ppd", driver);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"lpadmin", "-h", socket_, "-p", Queue, "-v", "cups-pdf:/", "-P",
                                   dir_ / "queue.ppd"},
          std::vector<std::string>{"cupsaccept", "-h", socket_, Queue}}) {
        const testing_support::Finished run =
            testing_support::RunToEnd(command, "", {.errorsToOutput = true});
        if (run.status != 0) {
            failure_ = "the cups-pdf queue could not be made: " + run.output;
            return false;
        }
    }
    return true;
}

std::vector<TPrintServer::TJob> TPrintServer::Jobs() const {
    std::vector<TJob> jobs;
    http_t* http = Connect(socket_);
    if (!http) return jobs;
    cups_job_t* list = nullptr;
    const int count = cupsGetJobs2(http, &list, Queue, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) {
        char document[32];
        std::snprintf(document, sizeof document, "/spool/d%05d-001", list[i].id);
        jobs.push_back({list[i].id, list[i].title ? list[i].title : "", dir_.Path() + document});
    }
    cupsFreeJobs(count, list);
    httpClose(http);
    std::sort(jobs.begin(), jobs.end(), [](const TJob& a, const TJob& b) { return a.id < b.id; });
    return jobs;
}
