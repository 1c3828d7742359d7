#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The part the two reference programs share: the folder walk, the log, the header rules of a
// TGA and the descriptor files. They differ only in how they read the images themselves. Both
// are written from the descriptor rules alone and link nothing of pixanote's, so that they
// check its output as well as time it.
namespace pixanote::reference {

// Closes a file descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

enum class Alpha { None = 0, Semitransparent = 1, Masked = 2 };

// The verdict on one TGA: passed with its alpha kind, or refused with the log line.
struct TgaOutcome {
    bool passed = false;
    Alpha alpha = Alpha::None;
    bool sixteenBit = false;
    std::string refusal;
};

TgaOutcome Pass(Alpha alpha, bool sixteenBit = false);
TgaOutcome Refuse(std::string message);

// Where a TGA's parts lie, from its 18 header bytes.
struct TgaLayout {
    int type = 0;   // 1 colour-mapped, 2 true-colour
    int depth = 0;  // bits per pixel
    uint64_t colourMapStart = 0;
    uint64_t colourMapBytes = 0;
    uint64_t pixelStart = 0;
    uint64_t pixelBytes = 0;
};

// Applies the header rules in their order. On a broken rule fills `refusal` and returns false.
bool ReadTgaLayout(const unsigned char* header, std::string_view fileName, TgaLayout& layout,
                   TgaOutcome& refusal);

std::string FileNotFound(std::string_view fileName);
std::string ShortPixels(std::string_view fileName);   // true-colour data cut short
std::string ShortIndices(std::string_view fileName);  // colour-mapped data cut short

// Ends the whole run, as a failure the scan does not absorb: the message goes to standard
// error and the exit status is 1.
[[noreturn]] void Fatal(std::string_view message);

// What one reference does with the file of one image.
struct Inspector {
    TgaOutcome (*inspectTga)(const std::string& path, std::string_view fileName);
    bool (*acceptJpg)(const std::string& path);  // false passes the JPG over
    bool listTwice;  // list each folder again for its files, as the literal design does
    // Takes --threads N: inspectTga and acceptJpg may then run on several threads at once.
    bool parallel = false;
    // Writes a descriptor only where its bytes change: one the folder's listing holds is read
    // and compared, and left alone when it is right. Otherwise every descriptor is truncated and
    // written whole, as the literal design does.
    bool writeOnlyChanges = false;
};

// The reference's whole program: `-subfolders FOLDER` or `-onefolder FOLDER` with every image
// kind on and Overwrite on; the log goes to standard output, as pixanote-cli writes it. With
// `--threads N` first (a parallel inspector only), the walk is made first, then N threads
// read the images and write their descriptors in any order, and the log comes out in the walk's
// order at the end: the parallel floor, reading the same bytes as with one thread.
int Main(int argc, char** argv, const Inspector& inspector);

}  // namespace pixanote::reference
