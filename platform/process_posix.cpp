#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/process.h"

namespace pixanote::process {

std::vector<std::string> CommandLineParameters(int argc, char** argv) {
    if (argc <= 1)
        return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

void PrepareConsoleOutput() {}

std::string ExecutablePath() {
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

std::string CurrentFolder() {
    std::string buffer(4096, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()))
            return std::string(buffer.c_str());
        if (errno != ERANGE || buffer.size() >= 1024 * 1024)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

unsigned UsableProcessorCount() {
#ifdef __EMSCRIPTEN__
    // The web module runs on one thread and its C library has no affinity to ask.
    return 1;
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    // More processors than the set holds, or no answer: every one the system has.
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
#endif
}

size_t SpareFileDescriptors() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= kManyFileDescriptors)
        return kManyFileDescriptors;
    const auto most = static_cast<size_t>(limit.rlim_cur);
    // /proc lists the open descriptors, the listing's own among them. Without it (or without a
    // descriptor left to list it with), each one below the limit is asked for.
    size_t open = 0;
    if (DIR* listing = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(listing)) {
            if (entry->d_name[0] != '.')
                ++open;
        }
        closedir(listing);
        open = open > 0 ? open - 1 : 0;
    } else {
        for (size_t fd = 0; fd < most; ++fd) {
            if (fcntl(static_cast<int>(fd), F_GETFD) != -1)
                ++open;
        }
    }
    return most > open ? most - open : 0;
}

void IgnoreFileSizeSignal() {
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace pixanote::process
