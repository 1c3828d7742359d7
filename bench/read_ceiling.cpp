// The ceiling of the reading threads: the reads the floor reference made of the images (noted
// with `pixanote_ref_floor --record-reads PLAN`), the same reads of the same bytes and nothing
// else, on one thread or on N. No walk, no decision, no descriptor: what is left is opening
// each file, the copies out of the page cache and closing it, so the speed-up from one thread to
// N here is the most that reading threads can win over these bytes on this machine.
//
//   pixanote_read_ceiling [--threads N] [--piece BYTES] [--scan] [--map | --map-populate] PLAN
//
// Each file of the plan is opened once, its reads made in the plan's order, and closed; N
// threads take the files in turn. The ways to read the same bytes another way, to see whether
// the copy is the limit:
//   --piece BYTES  splits every read into reads of at most BYTES, into a buffer of that size
//                  (smaller reads whose copy stays in the processor's nearer caches);
//   --scan         ORs every byte read together, as a test of the bytes must look at each;
//   --map          maps each file's pages read-only, from its first read to its last, instead
//                  of reading them, and ORs the bytes of its reads (implies --scan): no copy;
//   --map-populate the same, the pages mapped all at once (MAP_POPULATE), not as they are met.
// Prints nothing; the exit status is 1 when a file of the plan cannot be opened or read.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Read {
    uint64_t offset;
    size_t count;
};

struct File {
    std::string path;
    std::vector<Read> reads;
};

struct Options {
    unsigned threads = 1;
    size_t piece = 256 * 1024;
    bool scan = false;
    bool map = false;
    bool populate = false;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "pixanote_read_ceiling: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// The plan's records, "PATH\0OFFSET COUNT\n" each; consecutive records of one path are one file.
std::vector<File> LoadPlan(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in)
        Fail(path);
    std::string text;
    char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        text.append(chunk, got);
    std::fclose(in);
    std::vector<File> files;
    size_t at = 0;
    while (at < text.size()) {
        size_t nul = text.find('\0', at);
        size_t end = nul == std::string::npos ? std::string::npos : text.find('\n', nul);
        if (end == std::string::npos) {
            errno = EINVAL;
            Fail(path);
        }
        std::string_view name(text.data() + at, nul - at);
        Read read{};
        if (std::sscanf(text.c_str() + nul + 1, "%llu %zu",
                        reinterpret_cast<unsigned long long*>(&read.offset), &read.count) != 2) {
            errno = EINVAL;
            Fail(path);
        }
        if (files.empty() || files.back().path != name)
            files.push_back({std::string(name), {}});
        files.back().reads.push_back(read);
        at = end + 1;
    }
    return files;
}

// Every byte ORed together into `seenSoFar`, 32 bytes at a time, so that no byte goes unread.
// True when one was not 0.
typedef unsigned char Lanes __attribute__((vector_size(32)));

#if defined(__x86_64__) && defined(__ELF__)
__attribute__((target_clones("avx2", "default")))
#endif
bool OrBytes(const unsigned char* bytes, size_t count, unsigned& seenSoFar) {
    Lanes seen = {};
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        Lanes lanes;
        std::memcpy(&lanes, bytes + i, 32);
        seen |= lanes;
    }
    unsigned rest = 0;
    for (; i < count; ++i)
        rest |= bytes[i];
    for (int lane = 0; lane < 32; ++lane)
        rest |= seen[lane];
    seenSoFar |= rest;
    return rest != 0;
}

// What --scan and --map found: an atomic the threads add to, so that the work stays.
std::atomic<unsigned> gSeen{0};

// Maps the pages from the file's first read to its last at once, read-only, and ORs the bytes
// of every read, those the file holds (a read may ask past its end, and a page wholly past the
// end faults). A file cut short meanwhile would fault here.
unsigned MapFile(const File& file, int fd, bool populate) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        Fail(file.path);
    const auto size = static_cast<uint64_t>(st.st_size);
    uint64_t first = UINT64_MAX, last = 0;
    for (const Read& read : file.reads) {
        first = read.offset < first ? read.offset : first;
        last = read.offset + read.count > last ? read.offset + read.count : last;
    }
    last = last < size ? last : size;
    if (first >= last)
        return 0;
    const uint64_t start = first & ~uint64_t{4095};
    const auto length = static_cast<size_t>(last - start);
    void* pages = mmap(nullptr, length, PROT_READ, MAP_SHARED | (populate ? MAP_POPULATE : 0), fd,
                       static_cast<off_t>(start));
    if (pages == MAP_FAILED)
        Fail(file.path);
    const auto* bytes = static_cast<const unsigned char*>(pages);
    unsigned seen = 0;
    for (const Read& read : file.reads)
        if (read.offset < last)
            OrBytes(bytes + (read.offset - start),
                    static_cast<size_t>(std::min(read.count, last - read.offset)), seen);
    munmap(pages, length);
    return seen;
}

void ReadFile(const File& file, const Options& options, unsigned char* buffer) {
    int fd = open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        Fail(file.path);
    unsigned seen = 0;
    if (options.map) {
        seen = MapFile(file, fd, options.populate);
        close(fd);
        gSeen.fetch_or(seen, std::memory_order_relaxed);
        return;
    }
    for (const Read& read : file.reads) {
        for (size_t done = 0; done < read.count;) {
            size_t want = read.count - done < options.piece ? read.count - done : options.piece;
            ssize_t got = pread(fd, buffer, want, static_cast<off_t>(read.offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                Fail(file.path);
            if (got == 0)
                break;  // the file's end: the floor asked for more than it holds
            if (options.scan)
                OrBytes(buffer, static_cast<size_t>(got), seen);
            done += static_cast<size_t>(got);
        }
    }
    close(fd);
    gSeen.fetch_or(seen, std::memory_order_relaxed);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: pixanote_read_ceiling [--threads N] [--piece BYTES] [--scan] "
                 "[--map | --map-populate] PLAN\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int next = 1;
    for (; next < argc - 1; ++next) {
        std::string_view arg = argv[next];
        if (arg == "--threads" && next + 2 < argc)
            options.threads = static_cast<unsigned>(std::atoi(argv[++next]));
        else if (arg == "--piece" && next + 2 < argc)
            options.piece = static_cast<size_t>(std::atol(argv[++next]));
        else if (arg == "--scan")
            options.scan = true;
        else if (arg == "--map")
            options.map = options.scan = true;
        else if (arg == "--map-populate")
            options.map = options.scan = options.populate = true;
        else
            return Usage();
    }
    if (next != argc - 1 || options.threads < 1 || options.piece < 1)
        return Usage();
    const std::vector<File> files = LoadPlan(argv[next]);
    size_t largest = 0;
    for (const File& file : files)
        for (const Read& read : file.reads)
            largest = read.count > largest ? read.count : largest;
    const size_t bufferSize = largest < options.piece ? largest : options.piece;

    std::atomic<size_t> taken{0};
    auto work = [&] {
        std::vector<unsigned char> buffer(bufferSize > 0 ? bufferSize : 1);
        for (size_t i; (i = taken.fetch_add(1)) < files.size();)
            ReadFile(files[i], options, buffer.data());
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < options.threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    return 0;
}
