/*
 * Turns a file name or a pair of image sides into warning texts, without touching the image
 * itself. The name and size checks gather their findings in a list, so one input can break several
 * rules, while an empty name or an empty image ends its check with a single line. The two colour
 * functions only word a result their caller has already reached, and the small helpers above them
 * keep quoting and sizes alike in every message.
 */
#include "lint/lint_rules.h"

#include <cstdio>

namespace pixanote {

namespace {

bool IsTakenInFileNames(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Bytes of 0x80 and above are not in this list, so non-ASCII text is refused. A zero byte is
    // refused too, as the view leaves out the literal's terminator.
    return std::string_view(" -&,+'._$()~").find(static_cast<char>(c)) != std::string_view::npos;
}

// `text` in double quotes. (Built by appending: GCC 12 at -O3 warns falsely about "\"" + a
// temporary string.)
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// The character that starts at `at`, as a creator would recognise it: a printable ASCII
// character or a whole UTF-8 sequence in quotes, anything else (a control character, a byte
// that starts no valid sequence) as its byte's value.
std::string Shown(std::string_view name, size_t at) {
    const auto lead = static_cast<unsigned char>(name[at]);
    if (lead >= 0x20 && lead < 0x7F)
        return Quoted(name.substr(at, 1));
    // The lead byte tells the length of the sequence. It stays 0 for control characters, stray
    // continuation bytes and leads that valid UTF-8 never uses, such as 0xC0 or 0xF5.
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // The length test comes first so that a sequence cut off by the end of the name is not read
    // past it. Continuation bytes have 10 as their top bits: in C3 A9, 0xA9 & 0xC0 is 0x80, so
    // both bytes are shown together.
    bool whole = length > 0 && at + length <= name.size();
    for (size_t i = 1; whole && i < length; ++i)
        whole = (static_cast<unsigned char>(name[at + i]) & 0xC0) == 0x80;
    if (whole)
        return Quoted(name.substr(at, length));
    char text[16];
    std::snprintf(text, sizeof text, "byte 0x%02X", lead);
    return text;
}

// Expects one of the three characters refused at the start of a name; whatever is not a space or a
// dot comes out as ~.
std::string EndName(char c) {
    if (c == ' ')
        return "a space";
    if (c == '.')
        return "a dot";
    return "~";
}

// Subtracting 1 flips the lowest set bit and those below it, so only a single-bit value gives 0:
// 512 & 511 is 0, but 1000 & 999 is 992. A side of 1 passes.
bool IsPowerOfTwo(uint64_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

std::string Pixels(uint64_t width, uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

std::vector<std::string> FileNameWarnings(std::string_view name) {
    const std::string quoted = Quoted(name);
    // Returning here also keeps front() and back() below from being called on an empty name.
    if (name.empty())
        return {"the file name is empty, which Trainz refuses"};
    std::vector<std::string> warnings;
    for (size_t i = 0; i < name.size(); ++i) {
        if (IsTakenInFileNames(static_cast<unsigned char>(name[i])))
            continue;
        warnings.push_back(quoted + " holds " + Shown(name, i) +
                           ": Trainz takes only ASCII letters, digits, space and "
                           "- & , + ' . _ $ ( ) ~ in file names");
        // Going on would report the remaining bytes of the same UTF-8 character as further faults.
        break;
    }
    const char first = name.front();
    if (first == ' ' || first == '.' || first == '~')
        warnings.push_back(quoted + " starts with " + EndName(first) +
                           ": Trainz refuses file names that start with a space, a dot or ~");
    if (name.back() == ' ')
        warnings.push_back(quoted + " ends with a space, which Trainz refuses in file names");
    return warnings;
}

std::vector<std::string> DimensionWarnings(uint64_t width, uint64_t height) {
    const std::string size = Pixels(width, height);
    // A zero side would otherwise also break the power-of-two rule.
    if (width == 0 || height == 0)
        return {size + ": the image is empty"};
    std::vector<std::string> warnings;
    const bool wide = IsPowerOfTwo(width), high = IsPowerOfTwo(height);
    if (!wide && !high)
        warnings.push_back(size + ": neither side is a power of two (2, 4, ... 1024, 2048)");
    else if (!wide)
        warnings.push_back(size + ": the width is not a power of two (2, 4, ... 1024, 2048)");
    else if (!high)
        warnings.push_back(size + ": the height is not a power of two (2, 4, ... 1024, 2048)");
    if (width > kLargestTextureSide || height > kLargestTextureSide)
        warnings.push_back(size + ": larger than the " + std::to_string(kLargestTextureSide) +
                           " x " + std::to_string(kLargestTextureSide) + " Trainz takes");
    // Multiplying the shorter side avoids the rounding of a division. 2048 x 256 is exactly 8 to 1
    // and passes; 4096 x 256 breaks both this rule and the size limit, and gets two lines.
    const uint64_t longer = width > height ? width : height;
    const uint64_t shorter = width > height ? height : width;
    if (longer > kLongestSideRatio * shorter)
        warnings.push_back(size + ": the long side is more than " +
                           std::to_string(kLongestSideRatio) +
                           " times the short one, which Trainz refuses");
    return warnings;
}

std::string UniformColourWarning(uint64_t width, uint64_t height) {
    const std::string size = Pixels(width, height);
    // 8 x 8 is 64 pixels and gets the milder text; 16 x 8 is 128 and gets the refusal.
    if (width * height > kUniformErrorTexels)
        return size + ", all one colour: Trainz refuses a texture of one colour above " +
               std::to_string(kUniformErrorTexels) +
               " pixels (trainz-build above 3.5); make it 8 x 8 or give it detail";
    return size + ", all one colour: Trainz warns about a texture without detail";
}

std::string UnjudgedColourWarning(uint64_t width, uint64_t height) {
    return Pixels(width, height) +
           ": could not judge whether the image is all one colour: decoding it would take far "
           "longer than its size needs (repeated scans or padding in the JPEG)";
}

}  // namespace pixanote
