#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "formats/image_kind.h"

namespace pixanote {

// The switches that decide what a command does: one for each kind of image (DoBMPs, DoJPGs,
// DoTGAs, DoPNGs, as the kind table names them), and the named ones. The settings file stores
// them in its own order; the Options menu shows them in its own order.
struct ConversionOptions {
    // Indexed by ImageKind: whether a scan describes images of that kind.
    std::array<bool, kImageKindCount> doKinds = KindsOnByDefault();
    bool Overwrite = true;
    bool ScanSubFolders = false;
    // File > Check Folder adds the lint's warnings (what Trainz refuses in the images).
    bool LintWhenChecking = true;

    bool& Do(ImageKind kind) { return doKinds[static_cast<std::size_t>(kind)]; }
    bool Do(ImageKind kind) const { return doKinds[static_cast<std::size_t>(kind)]; }

    bool operator==(const ConversionOptions&) const = default;

    static constexpr std::array<bool, kImageKindCount> KindsOnByDefault() {
        std::array<bool, kImageKindCount> on{};
        for (const ImageKindInfo& info : kImageKinds)
            on[static_cast<std::size_t>(info.kind)] = info.onByDefault;
        return on;
    }
};

// One switch of the options, as the menu and the settings file name it: a kind's, or one of the
// named flags.
struct OptionSwitch {
    std::optional<ImageKind> kind;
    bool ConversionOptions::*flag = nullptr;

    bool& In(ConversionOptions& options) const { return kind ? options.Do(*kind) : options.*flag; }
    bool In(const ConversionOptions& options) const {
        return kind ? options.Do(*kind) : options.*flag;
    }
    bool operator==(const OptionSwitch&) const = default;
};

constexpr OptionSwitch FlagSwitch(bool ConversionOptions::*flag) {
    return {.kind = std::nullopt, .flag = flag};
}

// The kind a file is when the options have a scan describe that kind; nothing otherwise.
std::optional<ImageKind> EnabledImageKindOfName(const ConversionOptions& options,
                                                std::string_view name);

// True when the options have a scan describe at least one kind.
bool AnyImageKindEnabled(const ConversionOptions& options);

// Puts the options back as they were when the guard was made once its scope ends, also when an
// exception ends it: a command that overrides options for its own length holds one, and the
// options in force after it are those before it.
class OptionsGuard {
public:
    explicit OptionsGuard(ConversionOptions& options) : options_(options), saved_(options) {}
    OptionsGuard(const OptionsGuard&) = delete;
    OptionsGuard& operator=(const OptionsGuard&) = delete;
    ~OptionsGuard() { options_ = saved_; }

private:
    ConversionOptions& options_;
    const ConversionOptions saved_;
};

}  // namespace pixanote
