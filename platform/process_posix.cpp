#include <unistd.h>

#include "platform/process.h"

namespace pixanote::process {

std::vector<std::string> CommandLineParameters(int argc, char** argv) {
    if (argc <= 1)
        return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

void PrepareConsoleOutput() {}

}  // namespace pixanote::process
