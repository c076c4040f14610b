// Runs the built lumagrid-info on corpus files and checks its lines and exit
// status.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ToolRun {
  std::string output;
  int status = -1;
};

// Standard error is merged into the output by 2>&1; arguments are pasted unquoted, and if popen
// fails the run keeps an empty output and status -1.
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

// One line per file in argument order: size as width x height x depth, level count, format,
// resource type and the reader that took it.
TEST(LumagridInfo, DescribesEachFileOnOneLine) {
  const std::string bmp = Corpus + "/bmp/g/pal8.bmp";
  const std::string dds = Corpus + "/dds/dxt1-rgb-4bbp-noalpha_MipMaps-1.dds";
  const ToolRun run = RunInfo(bmp + " " + dds);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, bmp + ": 127x64x1 levels=1 format=D3DFMT_P8 type=texture kind=bmp\n" + dds +
                            ": 256x256x1 levels=1 format=D3DFMT_DXT1 type=texture kind=dds\n");
}

// A file no reader takes gets an error line with the result code, later files are still described,
// and any failure makes the status 1.
TEST(LumagridInfo, ReportsFilesNoReaderTakesAndFails) {
  const std::string text = Corpus + "/README.md";
  const std::string ppm = Corpus + "/ppm/hopper.ppm";
  const ToolRun run = RunInfo(text + " " + ppm);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, text + ": not a supported image (0x88760B59)\n" + ppm +
                            ": 128x128x1 levels=1 format=D3DFMT_X8R8G8B8 type=texture kind=ppm\n");
}

}  // namespace

namespace {

// RGBA bytes of a PNG file; empty when it cannot be read.
std::vector<png_byte> ReadRgba(const std::string& path, png_uint_32* width) {
  png_image image = {};
  // The version must be set before png_image_begin_read_from_file reads the header.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Asking for RGBA after the header is read makes libpng convert every input to 8-bit RGBA, and
  // PNG_IMAGE_SIZE then sizes the buffer for that format.
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows; on either failure the width is left untouched and an
  // empty vector is returned.
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
  *width = image.width;
  return rgba;
}

// The loader's decoding of an RLE, bottom-left TGA must equal the reference PNG byte for byte;
// equal widths together with equal byte vectors also mean equal heights.
TEST(LumagridInfoPng, WritesThePictureAsTheLoaderDecodesIt) {
  const std::string out = testing::TempDir() + "lumagrid_info_tga.png";
  const ToolRun run = RunInfo("--png " + out + " " + Corpus + "/tga/200x32_rgb_bl_rle.tga");
  ASSERT_EQ(run.status, 0) << run.output;
  png_uint_32 width = 0;
  png_uint_32 referenceWidth = 0;
  const std::vector<png_byte> written = ReadRgba(out, &width);
  const std::vector<png_byte> reference = ReadRgba(Corpus + "/tga/200x32_rgb.png", &referenceWidth);
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(width, referenceWidth);
  EXPECT_TRUE(written == reference) << "every pixel as the reference decoding";
}

// Pixels matching the key become fully transparent black, as at (70, 320) inside the disc, while
// (240, 10) keeps full alpha.
TEST(LumagridInfoPng, AppliesTheColourKeyGiven) {
  const std::string out = testing::TempDir() + "lumagrid_info_keyed.png";
  const std::string sample = std::string(LUMAGRID_SOURCE_DIR) + "/data/flower.png";
  ASSERT_EQ(RunInfo("--png " + out + " --key FFFF00FF " + sample).status, 0);
  png_uint_32 width = 0;
  const std::vector<png_byte> rgba = ReadRgba(out, &width);
  ASSERT_EQ(width, 480u);
  const auto pixel = [&](int x, int y) {
    const png_byte* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(70, 320), (std::vector<int>{0, 0, 0, 0})) << "inside a magenta disc";
  EXPECT_EQ(pixel(240, 10)[3], 255);
}

// With --png a load failure is prefixed with the program name, unlike the describing mode.
TEST(LumagridInfoPng, RefusesBadFiles) {
  const std::string out = testing::TempDir() + "lumagrid_info_bad.png";
  const ToolRun run = RunInfo("--png " + out + " " + Corpus + "/README.md");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "lumagrid-info: " + Corpus + "/README.md: cannot load the image (0x88760B59)\n");
}

// Every malformed command line is a usage error: status 2, one line on
// standard error, and no file written. A key is exactly eight hexadecimal
// digits.
TEST(LumagridInfo, RefusesMalformedCommandLines) {
  // The process id keeps this file name apart from other runs, and it is removed before each case
  // so that its existence afterwards shows the tool wrote it.
  const std::string out =
      testing::TempDir() + "lumagrid_info_usage_" + std::to_string(getpid()) + ".png";
  const std::string ppm = Corpus + "/ppm/hopper.ppm";
  const std::string png = " --png '" + out + "' ";
  // In turn: no arguments, --png with no input, a non-hex key, a 0x prefix, a leading space, nine
  // digits, seven digits, a key with no value, two inputs, and --key without --png.
  for (const std::string& arguments :
       {std::string(), png, png + "--key magenta " + ppm, png + "--key 0x123456 " + ppm,
        png + "--key ' 1234567' " + ppm, png + "--key 123456789 " + ppm,
        png + "--key 1234567 " + ppm, png + "--key " + ppm, png + ppm + " " + ppm,
        "--key FFFF00FF " + ppm}) {
    std::remove(out.c_str());
    const ToolRun run = RunInfo(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.output.rfind("lumagrid-info: ", 0), 0u) << arguments;
    EXPECT_NE(run.output.find("(usage: lumagrid-info"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    EXPECT_FALSE(std::ifstream(out).good()) << arguments;
  }
  // Eight hex digits in mixed case are accepted.
  EXPECT_EQ(RunInfo(png + "--key 00aAbBfF " + ppm).status, 0) << "either case";
}

TEST(LumagridInfo, TakesFilesAfterTheEndOfOptions) {
  // After "--" a name starting with '-' is a file, so the failure is status 1 and the line starts
  // with that name.
  const ToolRun dashed = RunInfo("-- -no-such-file");
  EXPECT_EQ(dashed.status, 1);
  EXPECT_EQ(dashed.output.rfind("-no-such-file: ", 0), 0u) << dashed.output;
}

}  // namespace
