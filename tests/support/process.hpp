#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace brimlet::test {

struct ProcessResult {
    int exit_code = -1;  // -1: did not exit by itself (killed at the time limit, or could not start)
    std::string output;  // standard output and standard error together
};

// Runs argv[0] with the arguments (no shell), waits at most `limit`, kills it by PID past that.
ProcessResult run_process(const std::vector<std::string>& argv,
                          std::chrono::milliseconds limit = std::chrono::seconds(30));

// True when the program is found on PATH.
bool program_available(const std::string& name);

}  // namespace brimlet::test
