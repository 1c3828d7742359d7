/*
 * Walks a folder for JPG, BMP and TGA images, writes a .texture.txt descriptor beside those it
 * accepts, and logs what it did. Main checks the arguments and picks Scan or ScanInParallel; both
 * list folders through List and pass images to HandOn, which asks the caller's Inspector about
 * JPGs and TGAs and lets Describe write the descriptor. The log gathers in gLog, which has no
 * destructor to empty it, so Main and Fatal flush it before the program ends.
 */
#include "bench/reference_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace pixanote::reference {

namespace {

// The log, written in large pieces: nobody watches it line by line.
class Log {
public:
    // Turns a line break inside the text into '?', so one call adds exactly one line. Starts at
    // the old end of the buffer, because the breaks before it are real line ends.
    void Line(std::string_view text) {
        size_t start = buffer_.size();
        buffer_ += text;
        for (size_t i = start; i < buffer_.size(); ++i)
            if (buffer_[i] == '\r' || buffer_[i] == '\n')
                buffer_[i] = '?';
        buffer_ += '\n';
        if (buffer_.size() >= 64 * 1024)
            Flush();
    }
    // Lines another log gathered, already shown as lines.
    void Take(const Log& other) {
        buffer_ += other.buffer_;
        if (buffer_.size() >= 64 * 1024)
            Flush();
    }
    // write may take only part of the data, so it is repeated on what remains. An error drops the
    // remainder, and the run goes on.
    void Flush() {
        std::string_view rest = buffer_;
        while (!rest.empty()) {
            ssize_t written = write(STDOUT_FILENO, rest.data(), rest.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            rest.remove_prefix(static_cast<size_t>(written));
        }
        buffer_.clear();
    }

private:
    std::string buffer_;
};

Log gLog;

// Sets the order of the walk and so of the log. Folding up puts '_' (95) after the letters (65 to
// 90), so "aab" comes before "a_b".
bool SortsBefore(std::string_view a, std::string_view b) {
    // Letters a-z compare as A-Z, other bytes unsigned; a prefix first; then the raw bytes.
    auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        int x = fold(static_cast<unsigned char>(a[i]));
        int y = fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in case are settled here: 'A' is 65 and 'a' 97, so "AB" precedes
    // "ab". Distinct names never tie, which DescriptorListed's binary search needs.
    return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

// One folder's names in one block of bytes, sorted.
struct Listing {
    struct Entry {
        // An offset, not a view: names may move in memory as List appends to it.
        uint32_t offset;
        uint16_t length;
        bool enter;  // a real folder without a leading dot
    };
    std::string names;
    std::vector<Entry> entries;

    std::string_view Name(const Entry& entry) const {
        return std::string_view(names).substr(entry.offset, entry.length);
    }
};

// A folder that can't be opened gives an empty listing, and the walk goes on.
Listing List(const std::string& folder) {
    Listing listing;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return listing;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        // Some file systems don't report the type, so it is looked up. Links are not followed: a
        // link to a folder must not be entered, or the walk could circle.
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        listing.entries.push_back({static_cast<uint32_t>(listing.names.size()),
                                   static_cast<uint16_t>(name.size()),
                                   type == DT_DIR && name[0] != '.'});
        listing.names += name;
    }
    closedir(dir);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&listing](const Listing::Entry& a, const Listing::Entry& b) {
                  return SortsBefore(listing.Name(a), listing.Name(b));
              });
    return listing;
}

void WriteDescriptor(const std::string& path, std::string_view text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        Fatal("Cannot create file \"" + path + "\". " + std::strerror(errno));
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first so that the file is closed after a failed write too. Its result counts
    // because some file systems report a write error only then.
    if (close(fd) != 0 || !written)
        Fatal("Stream write error");
}

// The least that leaves `text` in a descriptor the listing holds: one open, one read of one
// byte more than the text (a longer file differs), and a write (and a cut, for a longer file)
// only when the bytes differ. A descriptor that went away since the listing is written anew.
void UpdateDescriptor(const std::string& path, std::string_view text) {
    // Without O_CREAT a missing file shows up as ENOENT, and without O_TRUNC the old bytes stay to
    // be compared.
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return WriteDescriptor(path, text);
    if (fd < 0)
        Fatal("Cannot create file \"" + path + "\". " + std::strerror(errno));
    Fd file(fd);
    char held[1024];
    std::string large;
    char* old = held;
    if (text.size() + 1 > sizeof held) {
        large.resize(text.size() + 1);
        old = large.data();
    }
    size_t got = 0;
    while (got < text.size() + 1) {
        ssize_t n = pread(fd, old + got, text.size() + 1 - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fatal(std::strerror(errno));
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    // got equals the text's size only if the file ended there, since the loop asks for one byte
    // more.
    if (got == text.size() && std::memcmp(old, text.data(), got) == 0)
        return;
    // For a 40-byte text, an old file of 60 bytes gives got = 41, so it is overwritten, then cut
    // to 40. One of 30 bytes just grows with the write.
    if (pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
        (got > text.size() && ftruncate(fd, static_cast<off_t>(text.size())) != 0))
        Fatal("Stream write error");
}

// Whether the folder's listing holds a descriptor of the image `name`.
bool DescriptorListed(const Listing& listing, std::string_view name) {
    std::string descriptor(name.substr(0, name.size() >= 4 ? name.size() - 4 : 0));
    descriptor += ".texture.txt";
    auto at = std::lower_bound(listing.entries.begin(), listing.entries.end(), descriptor,
                               [&listing](const Listing::Entry& entry, const std::string& key) {
                                   return SortsBefore(listing.Name(entry), key);
                               });
    // lower_bound may stop at another name or past the end. The comparison is exact, so
    // "Wall.texture.txt" doesn't count for "wall.tga".
    return at != listing.entries.end() && listing.Name(*at) == descriptor;
}

// One image as the walk hands it on.
struct ImageAt {
    const std::string& folder;  // ends in '/'
    std::string_view name;
    bool descriptorListed;  // the folder's listing holds its descriptor
};

// A masked wall.tga gives the lines Primary=wall.tga, Alpha=wall.tga, Tile=st and
// AlphaHint=masked; a JPG, a BMP or a TGA with Alpha::None gives only Primary and Tile.
void Describe(Log& log, const Inspector& inspector, const ImageAt& image, const std::string& path,
              bool tga, Alpha alpha) {
    std::string_view name = image.name;
    if (name.find_first_of("\r\n") != std::string_view::npos) {
        log.Line("Couldn't describe \"" + std::string(name) + "\". Its name holds a line break.");
        return;
    }
    std::string text = "Primary=" + std::string(name) + "\r\n";
    bool hasAlpha = tga && alpha != Alpha::None;
    if (hasAlpha)
        text += "Alpha=" + std::string(name) + "\r\n";
    text += "Tile=st\r\n";
    if (hasAlpha)
        text += alpha == Alpha::Semitransparent ? "AlphaHint=semitransparent\r\n"
                                                : "AlphaHint=masked\r\n";
    std::string descriptor = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0);
    descriptor += ".texture.txt";
    if (inspector.writeOnlyChanges && image.descriptorListed)
        UpdateDescriptor(descriptor, text);
    else
        WriteDescriptor(descriptor, text);
}

// A JPG is inspected before its path is logged, so a rejected one leaves no line. A TGA's path is
// logged first, so a refusal appears under the path it belongs to.
void HandOn(Log& log, const Inspector& inspector, const ImageAt& image) {
    std::string_view name = image.name;
    size_t dot = name.rfind('.');
    std::string extension(dot == std::string_view::npos ? std::string_view() : name.substr(dot));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    std::string path = image.folder;
    path += name;
    if (extension == ".jpg") {
        if (!inspector.acceptJpg(path))
            return;
        log.Line(path);
        Describe(log, inspector, image, path, false, Alpha::None);
    } else if (extension == ".bmp") {
        log.Line(path);
        Describe(log, inspector, image, path, false, Alpha::None);
    } else if (extension == ".tga") {
        log.Line(path);
        TgaOutcome outcome = inspector.inspectTga(path, name);
        if (!outcome.passed) {
            log.Line(outcome.refusal);
            return;
        }
        if (outcome.sixteenBit) {
            log.Line("");
            log.Line(" *** 16 bit colour TGA auto-converted to 24 bit ***");
            log.Line(" *** Save file if possible to make 24 bit version ***");
        }
        Describe(log, inspector, image, path, true, outcome.alpha);
    }
}

// Whether the entry names one of the kinds the scan hands on, by its extension.
bool IsImage(std::string_view name) {
    if (name.size() < 4 || name[name.size() - 4] != '.')
        return false;
    std::string extension(name.substr(name.size() - 3));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return extension == "jpg" || extension == "bmp" || extension == "tga";
}

// folder ends in '/'.
void Scan(const Inspector& inspector, const std::string& folder, bool subFolders) {
    // Goes depth first: images in sub-folders are handled before the folder's own. Collect repeats
    // this order, so a change here belongs there too.
    Listing listing = List(folder);
    if (subFolders) {
        for (const Listing::Entry& entry : listing.entries)
            if (entry.enter)
                Scan(inspector, folder + std::string(listing.Name(entry)) + "/", true);
        // Must follow the loop above, whose entries belong to the listing this replaces. The
        // images and descriptor lookups below use the second listing.
        if (inspector.listTwice)
            listing = List(folder);
    }
    for (const Listing::Entry& entry : listing.entries) {
        std::string_view name = listing.Name(entry);
        if (!IsImage(name))
            continue;
        bool listed = inspector.writeOnlyChanges && DescriptorListed(listing, name);
        HandOn(gLog, inspector, {folder, name, listed});
    }
}

// One image of the walk, for the parallel floor.
struct Image {
    // Holds its own copies, because the listing is gone once Collect returns.
    std::string folder;  // ends in '/'
    std::string name;
    bool descriptorListed;  // the folder's listing holds its descriptor
};

// The images of the walk, in its order: sub-folders first, then the folder's own entries.
void Collect(const Inspector& inspector, const std::string& folder, bool subFolders,
             std::vector<Image>& images) {
    Listing listing = List(folder);
    if (subFolders)
        for (const Listing::Entry& entry : listing.entries)
            if (entry.enter)
                Collect(inspector, folder + std::string(listing.Name(entry)) + "/", true, images);
    for (const Listing::Entry& entry : listing.entries) {
        std::string_view name = listing.Name(entry);
        if (IsImage(name))
            images.push_back({folder, std::string(name),
                              inspector.writeOnlyChanges && DescriptorListed(listing, name)});
    }
}

// The whole walk first, then `threads` threads take the images in turn, each reading its image
// and writing its descriptor at once, in whatever order they finish; the log is put together in
// the walk's order at the end.
void ScanInParallel(const Inspector& inspector, const std::string& folder, bool subFolders,
                    unsigned threads) {
    std::vector<Image> images;
    Collect(inspector, folder, subFolders, images);
    // One log for each image, all made before the threads start, so each thread writes at its own
    // index without a lock. An image's few lines stay well under the 64 KiB at which a log would
    // write itself out early.
    std::vector<Log> logs(images.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // fetch_add gives each index to one thread. With 3 images and 2 threads, 0, 1 and 2 are
        // worked on, and 3 and 4 each end a thread.
        for (size_t i; (i = next.fetch_add(1)) < images.size();)
            HandOn(logs[i], inspector,
                   {images[i].folder, images[i].name, images[i].descriptorListed});
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work);
    for (std::thread& thread : pool)
        thread.join();
    for (const Log& log : logs)
        gLog.Take(log);
}

std::string Quoted(std::string_view fileName) {
    std::string text;
    text.reserve(fileName.size() + 2);
    text += '"';
    text += fileName;
    text += '"';
    return text;
}

}  // namespace

TgaOutcome Pass(Alpha alpha, bool sixteenBit) {
    return {true, alpha, sixteenBit, {}};
}
TgaOutcome Refuse(std::string message) {
    return {false, Alpha::None, false, std::move(message)};
}

std::string FileNotFound(std::string_view fileName) {
    return "File not found : " + Quoted(fileName);
}
std::string ShortPixels(std::string_view fileName) {
    return "Couldn't read file " + Quoted(fileName) + ".";
}
std::string ShortIndices(std::string_view fileName) {
    return "Couldn't read image data in " + Quoted(fileName) + ".";
}

// h must hold the 18 header bytes. The first check that fails sets the message in refusal, so
// their order matters; layout is complete only on true.
bool ReadTgaLayout(const unsigned char* h, std::string_view fileName, TgaLayout& layout,
                   TgaOutcome& refusal) {
    const std::string unsupported =
        "Couldn't load " + Quoted(fileName) + ". Only 256 colour, 24 bit and 32bit TGA supported.";
    int type = h[2];
    int depth = h[16];
    if (type == 10) {
        refusal = Refuse("Compressed TGAs not supported " + Quoted(fileName) + ".");
        return false;
    }
    if (type != 1 && type != 2) {
        refusal = Refuse(unsupported);
        return false;
    }
    if (h[1] > 1) {
        refusal =
            Refuse("Couldn't load " + Quoted(fileName) + ". Colormapped TGA files not supported.");
        return false;
    }
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        refusal = Refuse("Couldn't load " + Quoted(fileName) +
                         ". Only 24 and 32 bit TGA files supported.");
        return false;
    }
    if (type == 1 && depth != 8) {
        refusal = Refuse(unsupported);
        return false;
    }
    uint64_t width = h[12] | h[13] << 8, height = h[14] | h[15] << 8;
    layout.type = type;
    layout.depth = depth;
    // Done in 64 bits, so even 65535 x 65535 x 4 doesn't wrap before the check. 32768 x 16384 at
    // 32 bits is 2147483648 bytes, one over the limit, and is refused.
    layout.pixelBytes = width * height * static_cast<uint64_t>(depth / 8);
    if (layout.pixelBytes > 0x7FFFFFFF) {
        refusal = Refuse("Couldn't load " + Quoted(fileName) + ". Image too large.");
        return false;
    }
    // Colour-map entries take whole bytes each.
    uint64_t entries = h[5] | h[6] << 8;
    // After the 18-byte header come h[0] bytes of image ID, then the colour map, then the pixels.
    // With h[0] = 0 and 256 entries of 24 bits, the map takes 768 bytes and the pixels start at
    // 786.
    layout.colourMapStart = 18 + uint64_t{h[0]};
    layout.colourMapBytes = entries * ((h[7] + 7u) / 8u);
    layout.pixelStart = layout.colourMapStart + layout.colourMapBytes;
    return true;
}

// Flushes first, since std::exit doesn't write out what gLog still holds. Exit code 1 sets a
// failed run apart from the 2 that Main returns for wrong arguments.
void Fatal(std::string_view message) {
    gLog.Flush();
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::exit(1);
}

int Main(int argc, char** argv, const Inspector& inspector) {
    unsigned threads = 0;
    // The shift puts the mode and the folder where a call without --threads has them. atoi gives 0
    // for text that isn't a number, and 0 means the serial Scan.
    if (inspector.parallel && argc == 5 && std::string_view(argv[1]) == "--threads") {
        threads = static_cast<unsigned>(std::atoi(argv[2]));
        argc -= 2;
        argv += 2;
    }
    std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "-subfolders" && mode != "-onefolder") {
        std::fprintf(stderr, "usage: %s %s-subfolders|-onefolder FOLDER\n", argv[0],
                     inspector.parallel ? "[--threads N] " : "");
        return 2;
    }
    std::string folder = argv[2];
    struct stat st;
    // stat follows links, so FOLDER itself may be a link to a folder, though the walk enters none
    // below it.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "Folder %s NOT found\n", folder.c_str());
        return 2;
    }
    if (threads > 0)
        ScanInParallel(inspector, folder + "/", mode == "-subfolders", threads);
    else
        Scan(inspector, folder + "/", mode == "-subfolders");
    gLog.Flush();
    return 0;
}

}  // namespace pixanote::reference
