// lumagrid-info FILE...: describes image files the way the loader sees them,
// one line per file, without decoding their pixels.
// lumagrid-info --png OUT [--key AARRGGBB] FILE: writes the picture of FILE as
// the texture loader decodes it. The options are read by ParseInfoOptions.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "d3d/format_descriptor.h"
#include "image/load_image_record.h"
#include "include/lumagrid_version.h"
#include "tools/info_options.h"
#include "tools/texture_png.h"

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* ResourceTypeName(D3DRESOURCETYPE type) {
  switch (type) {
    case D3DRTYPE_VOLUMETEXTURE:
      return "volume";
    case D3DRTYPE_CUBETEXTURE:
      return "cube";
    default:
      return "texture";
  }
}

const char* FileKindName(ImageFileKind kind) {
  constexpr const char* Names[] = {"bmp", "jpeg", "tga", "png", "dds", "ppm", "dib"};
  const auto index = static_cast<DWORD>(kind);
  return index < std::size(Names) ? Names[index] : "unknown";
}

bool ReadWholeFile(const char* path, std::vector<BYTE>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool DescribeFile(const char* path) {
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(path, &bytes) || bytes.size() > UINT32_MAX) {
    std::printf("%s: cannot be read\n", path);
    return false;
  }
  ImageRecord record;
  ImageInfo info;
  const HRESULT result =
      LoadImageRecord(record, bytes.data(), static_cast<UINT>(bytes.size()), &info, FALSE);
  if (FAILED(result)) {
    std::printf("%s: not a supported image (0x%08X)\n", path, static_cast<unsigned>(result));
    return false;
  }
  std::printf("%s: %ux%ux%u levels=%u format=%s type=%s kind=%s\n", path, info.width, info.height,
              info.depth, info.levelCount, FormatName(info.format),
              ResourceTypeName(info.resourceType), FileKindName(info.fileKind));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  InfoOptions options;
  std::string error;
  if (!ParseInfoOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "lumagrid-info: %s (%s)\n", error.c_str(), InfoSynopsis);
    return ExitUsage;
  }
  if (options.help) {
    std::fputs(InfoHelp, stdout);
    return ExitSuccess;
  }
  if (options.version) {
    std::printf("lumagrid-info %s\n", LumagridVersion);
    return ExitSuccess;
  }
  if (!options.pngPath.empty()) {
    const bool written =
        WriteTexturePng(options.files[0].c_str(), options.pngPath.c_str(), options.key);
    return written ? ExitSuccess : ExitFailed;
  }
  bool allRead = true;
  for (const std::string& file : options.files) allRead = DescribeFile(file.c_str()) && allRead;
  return allRead ? ExitSuccess : ExitFailed;
}
