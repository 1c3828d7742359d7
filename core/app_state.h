#pragma once

#include <string>

#include "core/conversion_options.h"

namespace pixanote {

// Everything the commands share for the length of a run. One object is made by the front end
// and passed by reference to each command; nothing of it lives in globals.
struct AppState {
    ConversionOptions conversionOptions;  // in force now
    std::string lastFolder;               // where the next Open File and Open Folder dialogs start
    std::string lastFile;                 // "lastfile" of the settings, written back unchanged
    std::string programFolder;            // the executable's folder, ending in a separator
    std::string programVersion;           // "Version" of the settings, at most 255 bytes
};

}  // namespace pixanote
