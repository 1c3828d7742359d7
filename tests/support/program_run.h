#pragma once

#include <string>
#include <vector>

namespace pixanote::fixtures {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program could not be started or was killed
    std::string out;  // all it wrote to standard output
    std::string err;  // all it wrote to standard error
};

// Runs `program` as a process of its own with `params` (UTF-8, each passed whole), its standard
// output and error caught in two files in `streamsFolder`, and waits for it to end. On Linux,
// `openFiles` other than 0 is the limit on its open descriptors (RLIMIT_NOFILE), set between
// fork and exec; it starts with only its three standard streams open.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& params,
                      const std::string& streamsFolder, unsigned openFiles = 0);

// RunProgram with its streams read as lines of text: on Windows, where the C runtime ends each
// line it writes with CR LF, each CR LF comes back as LF; elsewhere the bytes are as written.
ProgramRun RunProgramForLines(const std::string& program, const std::vector<std::string>& params,
                              const std::string& streamsFolder);

}  // namespace pixanote::fixtures
