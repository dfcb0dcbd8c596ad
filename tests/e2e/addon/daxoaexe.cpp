// Test add-on program: appends its arguments, one line each after a line "argc N", to
// addon-program.txt beside itself, in one write so that records of overlapping runs never mix.
#include <climits>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    char self[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/')) + "/addon-program.txt";

    std::string record = "argc " + std::to_string(argc) + "\n";
    for (int i = 1; i < argc; ++i)
        record += std::string(argv[i]) + "\n";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return 1;
    bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    ::close(fd);
    return written ? 0 : 1;
}
