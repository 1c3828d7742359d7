#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "formats/conversion_options.h"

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
    // The kinds the user has met, indexed by ImageKind: those of the first release always, a later
    // one once the settings file keeps its entry or its option is switched in this run (MeetKind).
    // Only a kind met is named in the message for no kind enabled, so that whoever never uses a
    // later kind sees that message as it always was. Never saved.
    std::array<bool, kImageKindCount> kindsMet = FirstReleaseKinds();

    static constexpr std::array<bool, kImageKindCount> FirstReleaseKinds() {
        std::array<bool, kImageKindCount> met{};
        for (const ImageKindInfo& info : kImageKinds)
            met[static_cast<std::size_t>(info.kind)] = info.firstRelease;
        return met;
    }
};

// The user has met this kind: its option was switched, or the stored settings keep its entry.
inline void MeetKind(AppState& state, ImageKind kind) {
    state.kindsMet[static_cast<std::size_t>(kind)] = true;
}

// Every kind whose entry the stored settings keep, as `keeps(settingsEntry)` tells, is met.
template <typename Keeps>
void MeetStoredKinds(AppState& state, Keeps&& keeps) {
    for (const ImageKindInfo& info : kImageKinds)
        if (keeps(info.settingsEntry))
            MeetKind(state, info.kind);
}

}  // namespace pixanote
