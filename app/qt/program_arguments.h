#pragma once

#include <string>
#include <vector>

namespace pixanote {

// The window's command line, split between Qt and the program. QApplication takes the options
// it knows (-style, -platform, -reverse, -session, some with the argument after them) out of
// whatever it is given, so it gets the program's name alone and the parameters stay exactly as
// typed. Qt's own settings remain reachable through its environment variables, such as
// QT_QPA_PLATFORM.
class ProgramArguments {
public:
    // argv holds argc strings, the program's name first; it must outlive this object.
    ProgramArguments(int argc, char* argv[]);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    // For QApplication(qtArgc(), qtArgv()), which keeps both: this object must outlive it.
    int& qtArgc() { return qtArgc_; }
    char** qtArgv() { return qtArgv_; }
    // The parameters after the program's name, as bytes.
    const std::vector<std::string>& params() const { return params_; }

private:
    char noName_[1] = {'\0'};  // Qt's name when the system gave the program none (argc 0)
    int qtArgc_;
    char* qtArgv_[2];
    std::vector<std::string> params_;
};

}  // namespace pixanote
