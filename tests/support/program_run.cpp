/*
 * Runs a program as a child process with its output and error sent to the files "out" and "err" in
 * the caller's folder, waits for it, then reads both files back. RunProgram has one body for
 * Windows and one for POSIX systems, and RunProgramForLines wraps whichever is built. A failed
 * start throws nothing here and shows only in the status. Both files are emptied when opened, so
 * runs that overlap need folders of their own.
 */
#include "tests/support/program_run.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <utility>

#include "tests/support/temp_folder.h"

namespace pixanote::fixtures {

#ifdef _WIN32

namespace {

// One parameter as the C runtime's parsing of a command line gives it back: in quotes, with
// each quote and the backslashes before it escaped.
std::wstring Quoted(const std::wstring& param) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : param) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character decides their number. Before a quote
        // they double and one more escapes the quote, so one backslash and a quote become three
        // backslashes and a quote; before anything else they stay as they were.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes double because the closing quote follows them; a single one would
    // escape that quote.
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

HANDLE InheritableFile(const std::string& path) {
    // The TRUE makes the handle inheritable, which the child needs to write through it.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(wide::WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& params,
                      const std::string& streamsFolder, unsigned) {
    const std::string outPath = Joined(streamsFolder, "out"),
                      errPath = Joined(streamsFolder, "err");
    const std::wstring exe = wide::WidePath(program);
    std::wstring commandLine = Quoted(wide::WideFromUtf8(program));
    for (const std::string& param : params)
        commandLine += L" " + Quoted(wide::WideFromUtf8(param));
    ProgramRun run;
    HANDLE out = InheritableFile(outPath), err = InheritableFile(errPath);
    if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        // CreateProcessW may change the command line in place, so it gets a writable buffer.
        if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           nullptr, &startup, &process)) {
            WaitForSingleObject(process.hProcess, INFINITE);
            DWORD status = 0;
            if (GetExitCodeProcess(process.hProcess, &status))
                run.status = static_cast<int>(status);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE)
        CloseHandle(err);
    run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

#else

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& params,
                      const std::string& streamsFolder, unsigned openFiles) {
    const std::string outPath = Joined(streamsFolder, "out"),
                      errPath = Joined(streamsFolder, "err");
    // Everything the child needs is made before the fork: it only opens, redirects and runs.
    std::vector<std::string> copies = params;
    // argv points into exe and copies, so neither may change once it is filled.
    std::string exe = program;
    std::vector<char*> argv{exe.data()};
    for (std::string& param : copies)
        argv.push_back(param.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Close-on-exec: only their copies as the standard streams stay open in the program.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(127);
        // Soft and hard limit are both set, so an ordinary program cannot raise its own again.
        const rlimit files{openFiles, openFiles};
        if (openFiles != 0 && setrlimit(RLIMIT_NOFILE, &files) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which then sees status 127.
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    // A child ended by a signal fails WIFEXITED, so the status stays -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

#endif

ProgramRun RunProgramForLines(const std::string& program, const std::vector<std::string>& params,
                              const std::string& streamsFolder) {
    ProgramRun run = RunProgram(program, params, streamsFolder);
#ifdef _WIN32
    for (std::string* text : {&run.out, &run.err}) {
        std::string lf;
        for (size_t i = 0; i < text->size(); ++i) {
            // A CR is dropped only right before an LF: CR CR LF becomes CR LF, and a CR at the
            // very end stays.
            if (!((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n'))
                lf += (*text)[i];
        }
        *text = std::move(lf);
    }
#endif
    return run;
}

}  // namespace pixanote::fixtures
