// Microbenchmarks of the two inner loops of a scan: the alpha classification of a 32-bit TGA's
// pixels, against memchr over the same bytes (how fast this machine can look at memory at all),
// and the JPEG header check of one file, against copying the whole file first.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/byte_source.h"
#include "descriptor/load_tga_texture.h"
#include "formats/alpha_scan.h"
#include "formats/jpeg_check.h"
#include "formats/tga_inspection.h"
#include "tests/fixtures/jpeg_writer.h"
#include "tests/fixtures/reference_jpeg.h"

namespace {

// Masked pixels: colour bytes 0x80 to 0xFF, alpha 0 or 255, so that the classification must look
// at every pixel and memchr finds no byte 0x01.
std::unique_ptr<unsigned char[]> MaskedPixels(size_t bytes) {
    auto pixels = std::make_unique<unsigned char[]>(bytes);
    uint32_t noise = 2463534242u;
    for (size_t i = 0; i < bytes; ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        pixels[i] = static_cast<unsigned char>(0x80 | noise);
        if (i % 4 == 3)
            pixels[i] = (noise & 0x100) ? 255 : 0;
    }
    return pixels;
}

void BM_AlphaClassification(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    auto pixels = MaskedPixels(bytes);
    for (auto _ : state) {
        bool partial = pixanote::HasPartialAlpha(pixels.get(), bytes);
        benchmark::DoNotOptimize(partial);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_Memchr(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    auto pixels = MaskedPixels(bytes);
    for (auto _ : state) {
        const void* found = std::memchr(pixels.get(), 0x01, bytes);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// 256 KiB stays in the cache (the size of a chunk read from the file); 256 MiB does not.
BENCHMARK(BM_AlphaClassification)->Arg(256 << 10)->Arg(256 << 20);
BENCHMARK(BM_Memchr)->Arg(256 << 10)->Arg(256 << 20);

// One JPEG file in a temporary folder, removed at the end.
class JpegFile {
public:
    JpegFile(int width, int height, size_t padding) {
        const char* base = std::getenv("TMPDIR");
        folder_ = std::string(base && *base ? base : "/tmp") + "/pixanote-bench-XXXXXX";
        if (!mkdtemp(folder_.data()))
            std::abort();
        path_ = folder_ + "/photo.jpg";
        std::string bytes =
            pixanote::fixtures::MakeJpeg(width, height, {.seed = 7, .paddingBytes = padding});
        int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        close(fd);
    }
    ~JpegFile() {
        unlink(path_.c_str());
        rmdir(folder_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

class NullUserInterface final : public pixanote::UserInterface {
public:
    void AppendLog(std::string_view) override {}
    void ShowMessage(std::string_view) override {}
    void ReportFailure(std::string_view) override {}
    std::optional<std::string> ChooseFile(const std::string&) override { return {}; }
    std::optional<std::string> ChooseFolder(std::string_view, const std::string&) override {
        return {};
    }
    void Beep() override {}
};

// range(0): KiB of metadata before the frame header.
void BM_TestJPG(benchmark::State& state) {
    JpegFile file(1024, 768, static_cast<size_t>(state.range(0)) * 1024);
    NullUserInterface ui;
    for (auto _ : state) {
        bool accepted = pixanote::TestJPG(ui, file.path());
        benchmark::DoNotOptimize(accepted);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The literal way: the whole file into memory, then the header from the copy.
void BM_JpegWholeCopy(benchmark::State& state) {
    JpegFile file(1024, 768, static_cast<size_t>(state.range(0)) * 1024);
    for (auto _ : state) {
        int fd = open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        fstat(fd, &st);
        auto bytes =
            std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(st.st_size));
        ssize_t got = read(fd, bytes.get(), static_cast<size_t>(st.st_size));
        close(fd);
        unsigned width = 0, height = 0;
        bool read =
            pixanote::reference::ReadJpegSize(bytes.get(), static_cast<size_t>(got), width, height);
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK(BM_TestJPG)->Arg(0)->Arg(256);
BENCHMARK(BM_JpegWholeCopy)->Arg(0)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
