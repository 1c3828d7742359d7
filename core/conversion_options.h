#pragma once

namespace pixanote {

// The five switches that decide what a command does. The settings file stores them in this
// order; the Options menu shows them in its own order.
struct ConversionOptions {
    bool DoBMPs = true;
    bool DoJPGs = true;
    bool DoTGAs = true;
    bool Overwrite = true;
    bool ScanSubFolders = false;

    bool operator==(const ConversionOptions&) const = default;
};

}  // namespace pixanote
