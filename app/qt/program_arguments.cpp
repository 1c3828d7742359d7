/*
 * Gives Qt a count of one and a null-terminated name list; parameters go to params_ alone.
 */
#include "app/qt/program_arguments.h"

#include "platform/process.h"

namespace pixanote {

ProgramArguments::ProgramArguments(int argc, char* argv[])
    : qtArgc_(1),
      qtArgv_{argc > 0 && argv[0] ? argv[0] : noName_, nullptr},
      params_(process::CommandLineParameters(argc, argv)) {}

}  // namespace pixanote
