// The real-world files of the shared corpus: every good file decodes, and where
// a reference picture exists the decoded pixels equal it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "image/load_image_record.h"
#include "include/result_codes.h"
#include "tests/image/record_pixels.h"

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = LUMAGRID_CORPUS_DIR;

std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Decoded {
  HRESULT result = E_FAIL;
  ImageInfo info = {};
  RgbaPicture picture;
  bool converted = false;
};

Decoded Decode(const fs::path& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path.string());
  Decoded decoded;
  ImageRecord record;
  decoded.result =
      LoadImageRecord(record, bytes.data(), static_cast<UINT>(bytes.size()), &decoded.info, TRUE);
  if (SUCCEEDED(decoded.result)) decoded.converted = RecordToRgba(record, &decoded.picture);
  return decoded;
}

// Decodes a file and compares it with a reference picture, if one exists.
void ExpectMatchesReference(const fs::path& file, const fs::path& reference, unsigned tolerance,
                            bool compareAlpha = true) {
  const Decoded decoded = Decode(file);
  ASSERT_EQ(decoded.result, S_OK) << file;
  ASSERT_TRUE(decoded.converted) << file << " format " << decoded.info.format;
  if (!fs::exists(reference)) return;
  RgbaPicture expected;
  ASSERT_TRUE(ReadPngAsRgba(reference.string(), &expected)) << reference;
  EXPECT_LE(MaxChannelDifference(decoded.picture, expected, compareAlpha), tolerance) << file;
}

TEST(Corpus, GoodBitmapsDecodeAsTheirReferences) {
  for (const fs::path& file : FilesIn(Corpus / "bmp" / "g", ".bmp")) {
    const fs::path reference =
        Corpus / "bmp" / "reference" / file.filename().replace_extension(".png");
    // Bitmaps carry no alpha except where noted; 5-bit channels may round
    // differently from the reference by one step.
    ExpectMatchesReference(file, reference, 4, false);
  }
}

TEST(Corpus, BadAndQuestionableBitmapsAreReadOrRefusedCleanly) {
  for (const char* folder : {"b", "q"}) {
    for (const fs::path& file : FilesIn(Corpus / "bmp" / folder, ".bmp")) {
      const std::vector<std::uint8_t> bytes = ReadFileBytes(file.string());
      ImageRecord record;
      const HRESULT result =
          LoadImageRecord(record, bytes.data(), static_cast<UINT>(bytes.size()), nullptr, TRUE);
      EXPECT_TRUE(result == S_OK || result == ResultBadSource) << file;
      // Reading every stored byte lets the sanitizer catch a record that points
      // outside the file.
      if (result == S_OK) SumStoredBytes(record);
    }
  }
}

TEST(Corpus, TgaFilesDecodeAsTheirReferences) {
  for (const fs::path& file : FilesIn(Corpus / "tga", ".tga")) {
    const std::string name = file.stem().string();  // e.g. 200x32_rgb_bl_raw
    const std::string picture = name.substr(0, name.rfind('_', name.rfind('_') - 1));
    ExpectMatchesReference(file, Corpus / "tga" / (picture + ".png"), 0);
  }
}

TEST(Corpus, DdsFilesOfKnownFormatsDecodeAsTheirReferences) {
  for (const fs::path& file : FilesIn(Corpus / "dds", ".dds")) {
    const std::string name = file.filename().string();
    if (name == "argb-32bpp_MipMaps-1.dds" || name == "palette.dds") {
      // The extended header and a palette with 24 bits per pixel are not ours.
      EXPECT_EQ(Decode(file).result, ResultBadSource) << file;
      continue;
    }
    // Block colours are interpolated; decoders may round differently.
    ExpectMatchesReference(file, fs::path(file).replace_extension(".png"), 8);
  }
}

TEST(Corpus, TextAndBinaryPixmapsDecodeToTheSamePicture) {
  const Decoded binary = Decode(Corpus / "ppm" / "hopper_8bit.ppm");
  const Decoded text = Decode(Corpus / "ppm" / "hopper_8bit_plain.ppm");
  const Decoded other = Decode(Corpus / "ppm" / "hopper.ppm");
  ASSERT_EQ(binary.result, S_OK);
  ASSERT_EQ(text.result, S_OK);
  ASSERT_EQ(other.result, S_OK);
  EXPECT_EQ(binary.info.fileKind, ImageFileKind::Ppm);
  EXPECT_EQ(MaxChannelDifference(binary.picture, text.picture, true), 0u);
  EXPECT_EQ(other.info.width, binary.info.width);
}

TEST(Corpus, PngSuiteDecodesAsLibpngDoesAndCorruptFilesAreRefused) {
  for (const fs::path& file : FilesIn(Corpus / "png", ".png")) {
    if (file.filename().string()[0] == 'x') {
      EXPECT_EQ(Decode(file).result, ResultBadSource) << file;
      continue;
    }
    const Decoded decoded = Decode(file);
    ASSERT_EQ(decoded.result, S_OK) << file;
    ASSERT_TRUE(decoded.converted) << file;
    RgbaPicture expected;
    ASSERT_TRUE(ReadPngAsCorrectedRgba(file.string(), &expected)) << file;
    // Gamma tables and 16-to-8-bit reduction may round one step apart.
    EXPECT_LE(MaxChannelDifference(decoded.picture, expected, true), 1u) << file;
  }
}

TEST(Corpus, JpegsDecodeByTheirColourSpace) {
  const struct {
    const char* file;
    HRESULT result;
    D3DFORMAT format;
  } cases[] = {
      {"flower.jpg", S_OK, D3DFMT_X8R8G8B8},
      {"hopper.jpg", S_OK, D3DFMT_X8R8G8B8},
      {"pil_sample_rgb.jpg", S_OK, D3DFMT_X8R8G8B8},
      {"hopper_gray.jpg", S_OK, D3DFMT_L8},
      {"pil_sample_cmyk.jpg", ResultBadSource, D3DFMT_UNKNOWN},
  };
  for (const auto& c : cases) {
    const Decoded decoded = Decode(Corpus / "jpeg" / c.file);
    EXPECT_EQ(decoded.result, c.result) << c.file;
    if (c.result == S_OK) {
      EXPECT_EQ(decoded.info.format, c.format) << c.file;
      EXPECT_EQ(decoded.info.fileKind, ImageFileKind::Jpeg) << c.file;
    }
  }
}

}  // namespace
