#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
    pixanote::fs::IgnoreFileSizeSignal();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> params(argv + 1, argv + argc);
    return pixanote::RunCli(params, pixanote::fs::ExecutablePath(), std::cout, std::cerr,
                            isatty(STDOUT_FILENO) != 0);
}
