#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_rules.h"

// What a program's main needs from the system: its parameters, where its executable lies,
// whether a person is watching its standard output and error, and its file-size signal.
namespace pixanote::process {

// The parameters after the program's own name, as the platform splits the command line. On
// Linux these are argv's bytes; on Windows the wide command line (CommandLineToArgvW: blanks
// separate, double quotes group) in UTF-8, so a name outside the user's code page arrives
// whole. A drive's root quoted as "Q:\", which that split gives as Q:", arrives as Q:\. argc and
// argv are ignored there.
std::vector<std::string> CommandLineParameters(int argc, char** argv);

// True when standard output is a terminal or a console window.
bool StandardOutputIsTerminal();
// True when standard error is a terminal or a console window.
bool StandardErrorIsTerminal();

// Lets a Windows console show the UTF-8 text we write (its code page is set to UTF-8 for the
// run and put back at exit). Nothing on Linux, where terminals take the bytes as they come.
void PrepareConsoleOutput();

// The full path of the running executable; empty if it cannot be found out.
std::string ExecutablePath();

// Whether a path of the program's own, its executable's (ExecutablePath, or one a caller hands
// on) or that path's folder, says where the program lies: only an absolute one does. One that
// does not (the program's own path could not be read) has no folder of its own, and nothing is
// looked for beside it: a relative path would be taken from the current folder.
inline bool OwnPlaceKnown(std::string_view ownPath) {
    return path::IsAbsolute(ownPath);
}

// The process's current folder, a full path (UTF-8 on Windows); empty if it cannot be found out.
std::string CurrentFolder();

// How many processors this process may run on: its affinity (sched_getaffinity on Linux, the
// process's affinity mask on Windows), else every active processor; at least 1.
unsigned UsableProcessorCount();

// How many more files, folders and listings this process may open now: the limit on its open
// descriptors (RLIMIT_NOFILE's soft limit) less those open; 0 when none is left. Windows has no
// limit a scan could reach (millions of handles): a fixed large answer, kManyFileDescriptors,
// also given for no limit at all.
inline constexpr size_t kManyFileDescriptors = size_t{1} << 20;
size_t SpareFileDescriptors();

// Stops a file-size limit from killing the process: a write past it then fails with EFBIG,
// which the writers report as "Stream write error". Each front end calls it once at start.
// Windows has no such signal.
void IgnoreFileSizeSignal();

}  // namespace pixanote::process
