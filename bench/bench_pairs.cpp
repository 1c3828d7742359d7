// Times several commands in alternating rounds, so that a change in the machine's load during
// the measurement falls on all of them alike, and prints a Markdown table: the median wall time
// of each, the median of its per-round ratio to the first command, its median CPU time (user
// and system, which other work on the machine disturbs less) and its peak resident memory (the
// largest ru_maxrss over its runs, the figure /usr/bin/time reports).
//
//   pixanote_bench_pairs [--warmup N] [--ok-status S] [--drop-caches] [--before SHELL-COMMAND]
//   ROUNDS LABEL CMD ARGS... [::: LABEL CMD ARGS...]...
//
// Each round runs every command once, in the next of their orderings. Standard output and
// standard error of the commands are discarded (the script runs each once beforehand); a command
// that exits with anything but 0 (or S, for a check that reports findings) stops the measurement.
// The last lines, one per command, are "result LABEL MEDIAN_SECONDS RATIO PEAK_KIB
// FASTEST_SECONDS" for scripts.
// With --drop-caches (as root), every run, warm-up included, starts from a cold page cache: the
// file system is synced and the kernel's caches dropped before it, outside the time measured.
// With --before, /bin/sh runs the command before every run, outside the time measured (to take
// away the descriptors a run wrote, so that every run starts from a fresh tree); a failure stops
// the measurement.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

namespace {

struct Command {
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;  // user + system
    long peakKib = 0;
    double lastCpu = 0;
};

double Seconds(const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool gDropCaches = false;
std::string gBefore;

// sync, then `echo 3 > /proc/sys/vm/drop_caches`.
void DropCaches() {
    sync();
    int fd = open("/proc/sys/vm/drop_caches", O_WRONLY);
    if (fd < 0 || write(fd, "3", 1) != 1) {
        std::perror("pixanote_bench_pairs: /proc/sys/vm/drop_caches");
        std::exit(1);
    }
    close(fd);
}

// Runs the command once; returns its wall time in seconds and raises its peak memory.
double RunOnce(Command& command, int okStatus) {
    if (!gBefore.empty()) {
        int status = std::system(gBefore.c_str());
        if (status != 0) {
            std::fprintf(stderr, "pixanote_bench_pairs: %s failed (status %d)\n", gBefore.c_str(),
                         status);
            std::exit(1);
        }
    }
    if (gDropCaches)
        DropCaches();
    std::vector<char*> argv;
    for (std::string& arg : command.argv)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    double start = Now();
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        std::perror("pixanote_bench_pairs");
        std::exit(1);
    }
    double elapsed = Now() - start;
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != okStatus)) {
        std::fprintf(stderr, "pixanote_bench_pairs: %s failed (status %d)\n", command.label.c_str(),
                     status);
        std::exit(1);
    }
    command.peakKib = std::max(command.peakKib, usage.ru_maxrss);
    command.lastCpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return elapsed;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: pixanote_bench_pairs [--warmup N] [--ok-status S] [--drop-caches] "
                 "[--before SHELL-COMMAND] ROUNDS LABEL CMD ARGS... "
                 "[::: LABEL CMD ARGS...]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t next = 0;
    int warmup = 1;
    int okStatus = 0;
    for (;;) {
        if (args.size() > next && args[next] == "--drop-caches") {
            gDropCaches = true;
            ++next;
        } else if (args.size() > next + 2 && args[next] == "--before") {
            gBefore = args[next + 1];
            next += 2;
        } else if (args.size() > next + 2 &&
                   (args[next] == "--warmup" || args[next] == "--ok-status")) {
            (args[next] == "--warmup" ? warmup : okStatus) = std::atoi(args[next + 1].c_str());
            next += 2;
        } else {
            break;
        }
    }
    if (args.size() < next + 3)
        return Usage();
    int rounds = std::atoi(args[next++].c_str());
    if (rounds < 1)
        return Usage();
    std::vector<Command> commands;
    while (next < args.size()) {
        Command command;
        command.label = args[next++];
        while (next < args.size() && args[next] != ":::")
            command.argv.push_back(args[next++]);
        ++next;
        if (command.argv.empty())
            return Usage();
        commands.push_back(command);
    }

    for (int i = 0; i < warmup; ++i)
        for (Command& command : commands)
            RunOnce(command, okStatus);
    for (Command& command : commands)
        command.peakKib = 0;
    // Each round takes the next ordering of the commands, so that over a whole cycle every
    // command runs after every other as often: a run that follows a heavy one (which leaves the
    // caches cold) is not always the same command's.
    const size_t count = commands.size();
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    for (int round = 0; round < rounds; ++round) {
        for (size_t k : order) {
            commands[k].seconds.push_back(RunOnce(commands[k], okStatus));
            commands[k].cpuSeconds.push_back(commands[k].lastCpu);
        }
        std::next_permutation(order.begin(), order.end());
    }

    std::printf(
        "| program | median wall time | range | vs %s (median of rounds) | median CPU time | "
        "peak RSS |\n",
        commands[0].label.c_str());
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    std::vector<double> ratios(count);
    for (size_t c = 0; c < count; ++c) {
        std::vector<double> perRound;
        for (int round = 0; round < rounds; ++round)
            perRound.push_back(commands[c].seconds[static_cast<size_t>(round)] /
                               commands[0].seconds[static_cast<size_t>(round)]);
        ratios[c] = Median(perRound);
        const Command& command = commands[c];
        auto [low, high] = std::minmax_element(command.seconds.begin(), command.seconds.end());
        std::printf("| %s | %.1f ms | %.1f-%.1f ms | %.2fx | %.1f ms | %.1f MiB |\n",
                    command.label.c_str(), Median(command.seconds) * 1e3, *low * 1e3, *high * 1e3,
                    ratios[c], Median(command.cpuSeconds) * 1e3,
                    static_cast<double>(command.peakKib) / 1024.0);
    }
    for (size_t c = 0; c < count; ++c)
        std::printf("result %s %.6f %.4f %ld %.6f\n", commands[c].label.c_str(),
                    Median(commands[c].seconds), ratios[c], commands[c].peakKib,
                    *std::min_element(commands[c].seconds.begin(), commands[c].seconds.end()));
    return 0;
}
