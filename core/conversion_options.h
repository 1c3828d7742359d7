#pragma once

namespace pixanote {

// The switches that decide what a command does. The settings file stores them in this order;
// the Options menu shows them in its own order. PNG came later than the other kinds and is off
// until the user turns it on, so that a folder described before is described the same way.
struct ConversionOptions {
    bool DoBMPs = true;
    bool DoJPGs = true;
    bool DoTGAs = true;
    bool Overwrite = true;
    bool ScanSubFolders = false;
    bool DoPNGs = false;
    // File > Check Folder adds the lint's warnings (what Trainz refuses in the images).
    bool LintWhenChecking = true;

    bool operator==(const ConversionOptions&) const = default;
};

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
