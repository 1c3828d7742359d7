/*
 * Prepares the process and its streams, then lets RunCli do the work and supply the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    pixanote::process::IgnoreFileSizeSignal();
    pixanote::process::PrepareConsoleOutput();
    // Has to come before the first output; later its effect is implementation-defined.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> params = pixanote::process::CommandLineParameters(argc, argv);
    return pixanote::RunCli(params, pixanote::process::ExecutablePath(), std::cout, std::cerr,
                            pixanote::process::StandardOutputIsTerminal(),
                            pixanote::process::StandardErrorIsTerminal());
}
