/*
 * Compares each composed descriptor with the file at its place and turns the outcome into counts
 * and reported findings. Take runs the file comparison first, then the alpha warning, then the
 * lint; Refuse stands in for it when an image has no descriptor to compare. Both add to the shared
 * tally_ before they report through Found, so a callback that reads the tally finds the current
 * image already counted. The free functions only turn tallies and findings into text.
 */
#include "descriptor/descriptor_check.h"

#include <optional>

#include "core/operation_failure.h"
#include "core/user_interface.h"
#include "descriptor/descriptor_difference.h"
#include "platform/file_system.h"

namespace pixanote {

namespace {

// Our descriptors take a few hundred bytes; a larger file is not read, only measured.
constexpr uint64_t kLargestComparedBytes = 64 * 1024;

struct Comparison {
    enum Outcome { Right, Missing, Differs } outcome = Right;
    std::string what;  // for Differs
};

Comparison Differs(std::string what) {
    return {Comparison::Differs, std::move(what)};
}

// Reads the file at `place` (never anything else) and compares it with `text`.
Comparison CompareWithFile(const fs::Place& place, std::string_view text) {
    fs::OpenedFile opened = fs::InputFile::Open(place);
    // Missing has an outcome of its own because it is tallied apart; in the other cases something
    // holds the name, which counts as differing.
    if (!opened.file) {
        switch (opened.failure.kind) {
            case fs::OpenFailure::Kind::Missing:
                return {Comparison::Missing, {}};
            case fs::OpenFailure::Kind::Folder:
                return Differs("a folder has its name");
            case fs::OpenFailure::Kind::NotARegularFile:
                return Differs("not a file but a FIFO, socket or device");
            case fs::OpenFailure::Kind::Unreadable:
                break;
        }
        return Differs("cannot be read: " + fs::SystemReason(opened.failure.systemError));
    }
    fs::InputFile& file = *opened.file;
    const uint64_t size = file.Size();
    // Tested before the buffer is allocated: a file of exactly 65536 bytes is still compared, one
    // of 65537 is reported by its size alone.
    if (size > kLargestComparedBytes)
        return Differs("file holds " + std::to_string(size) + " bytes, " +
                       std::to_string(text.size()) + " expected");
    std::string bytes(static_cast<size_t>(size), '\0');
    try {
        // A file that shrank since it was measured is compared as it is now.
        bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    } catch (const OperationFailure& failure) {
        // Caught here so that one failed read becomes a finding about this image instead of ending
        // the whole check.
        return Differs(std::string("cannot be read: ") + failure.what());
    }
    if (bytes == text)
        return {};
    return Differs(DescribeDifference(text, bytes));
}

std::string Counted(uint64_t count, std::string_view singular, std::string_view plural) {
    // Only 1 takes the singular, so a count of 0 reads "0 warnings".
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace

std::string ImagesChecked(uint64_t images) {
    return Counted(images, "image", "images") + " checked";
}

std::string TallyLine(const CheckTally& tally) {
    return ImagesChecked(tally.images) + ": " +
           Counted(tally.missing, "descriptor", "descriptors") + " missing, " +
           std::to_string(tally.differing) + " differing, " + std::to_string(tally.refused) +
           " refused, " + Counted(tally.warnings, "warning", "warnings");
}

std::string_view FindingWord(CheckFinding::Kind kind) {
    switch (kind) {
        case CheckFinding::Kind::Missing:
            return "missing";
        case CheckFinding::Kind::Differs:
            return "differs";
        case CheckFinding::Kind::Refused:
            return "refused";
        case CheckFinding::Kind::Warning:
            return "warning";
        case CheckFinding::Kind::Ok:
            return "ok";
    }
    // Reached only by a value outside the enumerators. Without a default label, a compiler can
    // point out a Kind that has no word here.
    return {};
}

std::string FindingText(const CheckFinding& finding) {
    std::string text(finding.descriptorPath);
    text += ": ";
    text += FindingWord(finding.kind);
    if (!finding.detail.empty()) {
        text += ": ";
        text += finding.detail;
    }
    return text;
}

std::string FindingLine(const CheckFinding& finding) {
    // Flattened after joining, so a line break in the path is covered as well as one in the
    // detail.
    return AsOneLine(FindingText(finding));
}

void DescriptorCheck::Take(const ConversionOptions&, const ComposedDescriptor& descriptor) {
    ++tally_.images;
    const std::string& path = descriptor.path();
    const std::string& image = descriptor.image.path;
    const Comparison comparison = CompareWithFile(descriptor.descriptor, descriptor.text);
    // A right descriptor has no counter: with 12 images, 1 missing, 2 differing and 1 refused, the
    // other 8 were right.
    switch (comparison.outcome) {
        case Comparison::Missing:
            ++tally_.missing;
            Found(CheckFinding::Kind::Missing, path, image);
            break;
        case Comparison::Differs:
            ++tally_.differing;
            Found(CheckFinding::Kind::Differs, path, image, comparison.what);
            break;
        case Comparison::Right:
            if (reportRight_)
                Found(CheckFinding::Kind::Ok, path, image);
            break;
    }
    // Independent of the comparison, so an image can be missing its descriptor and still add
    // warnings; these never make AnyFault true.
    if (descriptor.alphaAllZero) {
        ++tally_.warnings;
        Found(CheckFinding::Kind::Warning, path, image,
              "every alpha byte is 0: described as masked, the game shows it fully transparent",
              kAlphaAllZeroRule);
    }
    // An empty std::function throws when called, hence the test here and the one before progress_.
    if (lint_) {
        for (const LintWarning& warning : lint_(descriptor.image)) {
            ++tally_.warnings;
            Found(CheckFinding::Kind::Warning, path, image, warning.text, warning.rule);
        }
    }
    if (progress_)
        progress_(tally_);
}

void DescriptorCheck::Refuse(const fs::Place& image, const std::string& descriptorPath,
                             std::string_view message) {
    ++tally_.images;
    ++tally_.refused;
    Found(CheckFinding::Kind::Refused, descriptorPath, image.path, message);
    if (progress_)
        progress_(tally_);
}

void DescriptorCheck::Found(CheckFinding::Kind kind, const std::string& descriptorPath,
                            const std::string& imagePath, std::string_view detail,
                            std::string_view rule) {
    // The finding holds views of the caller's strings, valid for certain only during this call; a
    // receiver that keeps one must copy the text. report_ is called untested, so it must hold a
    // callable.
    report_({.kind = kind,
             .descriptorPath = descriptorPath,
             .imagePath = imagePath,
             .detail = detail,
             .rule = rule});
}

}  // namespace pixanote
