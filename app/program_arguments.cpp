/*
 * Copies the parameters into strings and leaves Qt an argument list holding only the program's
 * name.
 */
#include "app/program_arguments.h"

namespace pixanote {

ProgramArguments::ProgramArguments(int argc, char* argv[])
    : qtArgc_(1), qtArgv_{argc > 0 && argv[0] ? argv[0] : noName_, nullptr} {
    for (int i = 1; i < argc; ++i)
        params_.emplace_back(argv[i]);
}

}  // namespace pixanote
