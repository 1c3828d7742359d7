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
// output and error caught in two files in `streamsFolder`, and waits for it to end.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& params,
                      const std::string& streamsFolder);

}  // namespace pixanote::fixtures
