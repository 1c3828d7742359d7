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
    // Threads that read a scan's images ahead of their turn (pixanote-cli --jobs): 0 for one per
    // processor the process may use, 1 for none (the command's thread reads each at its turn).
    // Never saved.
    unsigned readingJobs = 0;
    // The user has met the PNG kind: the settings file keeps its option, or it was switched in
    // this run. Only then does the message for no kind enabled name it, so that whoever never
    // uses PNG sees that message as it always was. Never saved.
    bool pngKindUsed = false;
};

}  // namespace pixanote
