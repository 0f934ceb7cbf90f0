#pragma once
// Runs the mediplume program for a test: the desktop tests' runner, with room for a whole surgery.
#include "../desktop/Program.h"

namespace autoplay_test
{

using desktop_test::readFile;
using desktop_test::TempDir;
using desktop_test::writeFile;
using Run = desktop_test::RunResult;

// A played-through surgery under the sanitizers on a small machine takes minutes, not seconds.
inline Run runProgram(const std::vector<std::string>& args)
{
    desktop_test::RunOptions patient;
    patient.limit = std::chrono::seconds(540);
    return desktop_test::runProgram(args, patient);
}

} // namespace autoplay_test
