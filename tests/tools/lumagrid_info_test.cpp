// Runs the built lumagrid-info on corpus files and checks its lines and exit
// status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct ToolRun {
  std::string output;
  int status = -1;
};

ToolRun RunInfo(const std::string& arguments) {
  const std::string command =
      std::string(LUMAGRID_BINARY_DIR) + "/tools/lumagrid-info " + arguments + " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.output += buffer.data();
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const std::string Corpus = LUMAGRID_CORPUS_DIR;

TEST(LumagridInfo, DescribesEachFileOnOneLine) {
  const std::string bmp = Corpus + "/bmp/g/pal8.bmp";
  const std::string dds = Corpus + "/dds/dxt1-rgb-4bbp-noalpha_MipMaps-1.dds";
  const ToolRun run = RunInfo(bmp + " " + dds);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, bmp + ": 127x64x1 levels=1 format=D3DFMT_P8 type=texture kind=bmp\n" + dds +
                            ": 256x256x1 levels=1 format=D3DFMT_DXT1 type=texture kind=dds\n");
}

TEST(LumagridInfo, ReportsFilesNoReaderTakesAndFails) {
  const std::string text = Corpus + "/README.md";
  const std::string ppm = Corpus + "/ppm/hopper.ppm";
  const ToolRun run = RunInfo(text + " " + ppm);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, text + ": not a supported image (0x88760B59)\n" + ppm +
                            ": 128x128x1 levels=1 format=D3DFMT_X8R8G8B8 type=texture kind=ppm\n");
}

}  // namespace
