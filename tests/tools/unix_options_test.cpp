// The options every program answers the same way: --help and --version on
// standard output with status 0, and an unknown option as a usage error,
// status 2 with one line on standard error and nothing on standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "include/lumagrid_version.h"

namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& path) {
  std::stringstream contents;
  // A missing file gives an empty string.
  contents << std::ifstream(path, std::ios::binary).rdbuf();
  return contents.str();
}

// LUMAGRID_HEADLESS is set for this command only; the scratch names depend only on the process id,
// so runs within one process must happen one after another, and the files are removed once read.
ProgramRun RunProgram(const std::string& program, const std::string& arguments) {
  const std::string scratch = testing::TempDir() + "lumagrid_options_" + std::to_string(getpid());
  const std::string command = "LUMAGRID_HEADLESS=1 '" + program + "' " + arguments + " >'" +
                              scratch + ".out' 2>'" + scratch + ".err'";
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(scratch + ".out");
  run.err = ReadFile(scratch + ".err");
  std::remove((scratch + ".out").c_str());
  std::remove((scratch + ".err").c_str());
  return run;
}

class UnixOptions : public testing::TestWithParam<const char*> {
 protected:
  // The part after the last '/', so "tools/lumagrid-asm" gives "lumagrid-asm"; with no slash rfind
  // gives npos, and adding 1 wraps to 0, keeping the whole path.
  std::string Name() const {
    const std::string path = GetParam();
    return path.substr(path.rfind('/') + 1);
  }
  std::string Program() const { return std::string(LUMAGRID_BINARY_DIR) + "/" + GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Programs, UnixOptions,
                         testing::Values("app/lumagrid", "tools/lumagrid-asm",
                                         "tools/lumagrid-info"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and '_', so
                           // "tools/lumagrid-asm" becomes "tools_lumagrid_asm".
                           std::string name = info.param;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_P(UnixOptions, HelpAndVersionOnStandardOutput) {
  const ProgramRun help = RunProgram(Program(), "--help");
  EXPECT_EQ(help.status, 0);
  // The help must begin with "usage: ", the program name and a space, on standard output.
  EXPECT_EQ(help.out.rfind("usage: " + Name() + " ", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const ProgramRun version = RunProgram(Program(), "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, Name() + " " + LumagridVersion + "\n");
  EXPECT_EQ(version.err, "");
}

TEST_P(UnixOptions, UnknownOptionIsOneUsageLine) {
  // An unknown option is refused wherever it appears, even after a file name or when it starts
  // like a known option.
  for (const char* arguments : {"--bogus", "-x some.png", "some.png --helpme"}) {
    const ProgramRun run = RunProgram(Program(), arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_EQ(run.err.rfind(Name() + ": unknown option '", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("(usage: " + Name() + " "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

}  // namespace
