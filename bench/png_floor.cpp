// The PNG floor, for comparison: decodes every PNG of a folder with libspng, row by row, and does
// nothing else. No alpha is looked at, no descriptor is written, nothing is logged: the least
// any program that proves a PNG whole must spend. Rows come as stored (SPNG_FMT_PNG), with no
// conversion; checksums are checked as libspng does by default. Independent of pixanote: it
// links nothing of it.
//
//   pixanote_png_floor -subfolders|-onefolder FOLDER
//
// Walks as a scan does: names ending in .png in any letter case, sub-folders whose names do not
// start with a dot. Prints how many PNGs it decoded and how many it could not; exits 1 when one
// could not be decoded.
#include <dirent.h>
#include <spng.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsPng(std::string_view name) {
    if (name.size() < 4)
        return false;
    std::string tail(name.substr(name.size() - 4));
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return tail == ".png";
}

// Decodes one PNG whole; false when libspng refuses it.
bool Decode(const std::string& path, std::vector<unsigned char>& row) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    spng_ctx* ctx = spng_ctx_new(0);
    bool ok = ctx && spng_set_png_file(ctx, file) == 0;
    spng_ihdr ihdr{};
    ok = ok && spng_get_ihdr(ctx, &ihdr) == 0;
    // Stored rows of 1, 2 and 4 bits a sample are not given one by one when interlaced.
    const int format = ihdr.interlace_method && ihdr.bit_depth < 8 ? SPNG_FMT_RGBA8 : SPNG_FMT_PNG;
    size_t imageBytes = 0;
    ok = ok && spng_decoded_image_size(ctx, format, &imageBytes) == 0 &&
         spng_decode_image(ctx, nullptr, 0, format, SPNG_DECODE_PROGRESSIVE) == 0;
    if (ok) {
        row.resize(imageBytes / ihdr.height);
        int result = 0;
        do
            result = spng_decode_row(ctx, row.data(), row.size());
        while (result == 0);
        ok = result == SPNG_EOI;
    }
    spng_ctx_free(ctx);
    std::fclose(file);
    return ok;
}

struct Counts {
    long decoded = 0;
    long refused = 0;
};

void Walk(const std::string& folder, bool subfolders, std::vector<unsigned char>& row,
          Counts& counts) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> folders, pngs;
    while (dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (subfolders && name[0] != '.')
                folders.push_back(path);
        } else if (S_ISREG(st.st_mode) && IsPng(name)) {
            pngs.push_back(path);
        }
    }
    closedir(dir);
    for (const std::string& path : folders)
        Walk(path, subfolders, row, counts);
    for (const std::string& path : pngs)
        ++(Decode(path, row) ? counts.decoded : counts.refused);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "-subfolders") != 0 && std::strcmp(argv[1], "-onefolder") != 0)) {
        std::fprintf(stderr, "usage: pixanote_png_floor -subfolders|-onefolder FOLDER\n");
        return 2;
    }
    std::vector<unsigned char> row;
    Counts counts;
    Walk(argv[2], std::strcmp(argv[1], "-subfolders") == 0, row, counts);
    std::printf("%ld PNGs decoded, %ld refused\n", counts.decoded, counts.refused);
    return counts.refused == 0 ? 0 : 1;
}
