#pragma once
// Runs the sixstrings program as a user would, for the suites that check what it does.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace app_run {

/// Exit code and everything the program printed.
struct ProgramRun {
    int code = -1;
    std::string output;
};

/// Runs the program with `args` (quoted), capturing stdout and stderr.
inline ProgramRun runApp(const std::vector<std::string>& args) {
    std::string cmd = std::string("'") + SIX_APP_EXE + "'";
    for (const std::string& a : args) {
        cmd += " '" + a + "'";
    }
    cmd += " 2>&1";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) {
        r.output.append(buf, n);
    }
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace app_run
