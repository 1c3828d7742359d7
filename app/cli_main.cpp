/*
 * Prepares the process, then hands the parameters, the program's own path, both output streams and
 * whether each is a terminal to RunCli, whose result becomes the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/file_system.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    pixanote::fs::IgnoreFileSizeSignal();
    pixanote::process::PrepareConsoleOutput();
    // Has to come before the first output; after it the effect is implementation-defined.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> params = pixanote::process::CommandLineParameters(argc, argv);
    return pixanote::RunCli(params, pixanote::fs::ExecutablePath(), std::cout, std::cerr,
                            pixanote::process::StandardOutputIsTerminal(),
                            pixanote::process::StandardErrorIsTerminal());
}
